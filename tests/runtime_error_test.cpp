// Runtime errors end the process with exact reports, debugger lines and exit codes; the quit path is silent.
#include <gtest/gtest.h>

#include "tests/runtime_subprocess.h"

namespace {

// Runs the helper binary named by RUNTIME_ERROR_HELPER with the scenario arguments, feeds it the
// given standard input, and returns its output streams and exit code.
ProcessResult RunHelper(const std::vector<std::string>& args, const std::string& input) {
    std::vector<std::string> argv = {RUNTIME_ERROR_HELPER};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, input);
}

const char kSecondAppReport[] = "Velkor Runtime Error : App has already been created\n\n";
// Written to standard error each time the process stops for debugger input.
const char kMarker[] = "{{~~~~}}\n\n";

struct DebuggerCase {
    const char* name;
    const char* input;
    int reports;   // how often the report and the marker appear
    int exitCode;  // 255 is exit(-1)
    // Text expected on standard output after all the reports.
    const char* extraOut;
};

class SecondAppTest : public ::testing::TestWithParam<DebuggerCase> {};

TEST_P(SecondAppTest, ReportsThenFollowsTheDebuggerInput) {
    const DebuggerCase& c = GetParam();
    ProcessResult result = RunHelper({"second-app"}, c.input);
    std::string out, err;
    // Each report on standard output pairs with one marker on standard error; StepThenQuit, for
    // example, expects two of each.
    for (int i = 0; i < c.reports; ++i) {
        out += kSecondAppReport;
        err += kMarker;
    }
    EXPECT_EQ(result.out, out + c.extraOut);
    EXPECT_EQ(result.err, err);
    EXPECT_EQ(result.exitCode, c.exitCode);
}

// End of input or a last line without a newline exits 255, 'q' exits 0, each of s, e, l and r
// brings one more report, '?' adds none, and an unknown command is echoed between question marks
// before exit 255.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SecondAppTest,
    ::testing::Values(DebuggerCase{"InputAtEnd", "", 1, 255, ""},
                      DebuggerCase{"Quit", "q\n", 1, 0, ""},
                      DebuggerCase{"StepThenQuit", "s\nq\n", 2, 0, ""},
                      DebuggerCase{"EveryResumeLetter", "e\nl\nr\nq\n", 4, 0, ""},
                      DebuggerCase{"IgnoredQueryThenQuit", "?\nq\n", 1, 0, ""},
                      DebuggerCase{"StepThenEnd", "s\n", 2, 255, ""},
                      DebuggerCase{"LineWithoutEnd", "q", 1, 255, ""},
                      DebuggerCase{"UnknownCommand", "x\n", 1, 255, "????? x ?????"}),
    [](const ::testing::TestParamInfo<DebuggerCase>& info) { return std::string(info.param.name); });

TEST(RuntimeErrorTest, ObjectInspectionAnswersOnStandardError) {
    // After a single marker, the two '@' queries answer on standard error, together as "+Object"
    // and three newlines.
    ProcessResult result = RunHelper({"second-app"}, "@0x1234\n@0\nq\n");
    EXPECT_EQ(result.err, std::string(kMarker) + "+Object\n\n\n");
    EXPECT_EQ(result.exitCode, 0);
}

TEST(RuntimeErrorTest, EndAppExitsZeroAndPrintsNothing) {
    ProcessResult result = RunHelper({"end-app"}, "");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
}

TEST(RuntimeErrorTest, CloseKeyEndsTheGameSilently) {
    ProcessResult result = RunHelper({"close-key"}, "");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exitCode, 0);
}

TEST(RuntimeErrorTest, MessageIsNarrowedToLowBytes) {
    ProcessResult result = RunHelper({"message", "bad\xc3\xa9"}, "");
    // The argument's two UTF-8 bytes each became one code unit, and went out as their low bytes widened back.
    EXPECT_EQ(result.out, "Velkor Runtime Error : bad\xc3\x83\xc2\xa9\n\n");
    EXPECT_EQ(result.exitCode, 255);
}

TEST(RuntimeErrorTest, UncaughtErrorObjectIsFatal) {
    ProcessResult result = RunHelper({"uncaught"}, "q\n");
    // An uncaught thrown object is reported with one newline and no marker, so the "q" on input is
    // never read and the exit is 255.
    EXPECT_EQ(result.out, "Velkor Runtime Error : Uncaught Velkor Exception\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 255);
}

TEST(RuntimeErrorTest, ProcessorFaultsAreReportedAsRuntimeErrors) {
    ProcessResult fpe = RunHelper({"fpe"}, "");
    // With no input the debugger reads end of input and exits 255; the SIGSEGV case quits with "q"
    // and exits 0.
    EXPECT_EQ(fpe.out, "Velkor Runtime Error : Floating point exception\n\n");
    EXPECT_EQ(fpe.err, kMarker);
    EXPECT_EQ(fpe.exitCode, 255);
    ProcessResult segv = RunHelper({"segv"}, "q\n");
    EXPECT_EQ(segv.out, "Velkor Runtime Error : Memory access violation\n\n");
    EXPECT_EQ(segv.exitCode, 0);
}

TEST(RuntimeErrorTest, PrintWritesUtf8AndStopsAtUnitZero) {
    ProcessResult result = RunHelper({"print"}, "");
    // U+00E9 goes out as its two-byte UTF-8 form, and the second print stops at the zero unit,
    // leaving just "a".
    EXPECT_EQ(result.out, "\xc3\xa9\na\n");
    EXPECT_EQ(result.exitCode, 0);
}

}  // namespace
