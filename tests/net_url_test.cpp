// net_url_test.cpp -- URLs split into their parts, defaults filled in where a URL says nothing
#include <gtest/gtest.h>

#include <string>

#include "net/url.h"

namespace {

// Each row holds one URL with every part expected from it, the port, and the rebuilt full path,
// all compared as narrow text.
struct UrlCase {
    const char* url;
    const char* scheme;
    const char* username;
    const char* password;
    const char* domain;
    int port;
    const char* path;
    const char* query;
    const char* fragment;
    const char* fullPath;
};

std::string Text(const String& value) { return value.ToNarrow(); }

}  // namespace

TEST(NetUrl, SplitsEveryPartAndFillsInTheDefaults) {
    // Parts a URL lacks take the defaults given to m_new, scheme http and port 80, whatever the
    // scheme, so the ftp row gets 80 too. An empty port after the colon gives 0, and "12ab" gives
    // 12 from its leading digits. The password keeps everything after the first colon, a fragment
    // takes all that follows #, even a ?, and an @ or : in the path or query stays there.
    const UrlCase cases[] = {
        // url                                      scheme   user    pass  domain        port  path        query                  fragment         full path
        {"http://example.com",                       "http",  "",     "",   "example.com", 80,  "/",        "",                    "",              "/"},
        {"example.com:8080/s",                       "http",  "",     "",   "example.com", 8080, "/s",      "",                    "",              "/s"},
        {"https://user:pw@host.net:443/a/b.php",     "https", "user", "pw", "host.net",    443, "/a/b.php", "",                    "",              "/a/b.php"},
        {"ftp://anon@host/x",                        "ftp",   "anon", "",   "host",        80,  "/x",       "",                    "",              "/x"},
        {"http://u:p:q@h/",                          "http",  "u",    "p:q", "h",          80,  "/",        "",                    "",              "/"},
        {"http://h/p#frag?notquery",                 "http",  "",     "",   "h",           80,  "/p",       "",                    "frag?notquery", "/p#frag?notquery"},
        {"http://h/Scores.php?Game=4127&Score=x#top", "http", "",     "",   "h",           80,  "/Scores.php", "Game=4127&Score=x", "top",         "/Scores.php?Game=4127&Score=x#top"},
        {"http://h?x=1",                             "http",  "",     "",   "h",           80,  "/",        "x=1",                 "",              "/?x=1"},
        {"http://h/p?a@b:c",                         "http",  "",     "",   "h",           80,  "/p",       "a@b:c",               "",              "/p?a@b:c"},
        {"http://h/a:b/c",                           "http",  "",     "",   "h",           80,  "/a:b/c",   "",                    "",              "/a:b/c"},
        {"http://h:/p",                              "http",  "",     "",   "h",           0,   "/p",       "",                    "",              "/p"},
        {"http://h:12ab",                            "http",  "",     "",   "h",           12,  "/",        "",                    "",              "/"},
        {"",                                         "http",  "",     "",   "",            80,  "/",        "",                    "",              "/"},
        {"#?",                                       "http",  "",     "",   "",            80,  "/",        "",                    "?",             "/#?"},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.url);
        Ref<c_Url> url = std::make_shared<c_Url>()->m_new(String(c.url), String("http"), 80);
        EXPECT_EQ(Text(url->m_scheme), c.scheme);
        EXPECT_EQ(Text(url->m_username), c.username);
        EXPECT_EQ(Text(url->m_password), c.password);
        EXPECT_EQ(Text(url->p_Domain()), c.domain);
        EXPECT_EQ(url->p_Port(), c.port);
        EXPECT_EQ(Text(url->m_path), c.path);
        EXPECT_EQ(Text(url->m_query), c.query);
        EXPECT_EQ(Text(url->m_fragment), c.fragment);
        // The full path is rebuilt as the path, then ? and the query, then # and the fragment,
        // each added only when non-empty. That gives "/?x=1", and "/#?" where the fragment is "?".
        EXPECT_EQ(Text(url->p_FullPath()), c.fullPath);
    }
}

TEST(NetUrl, ParsingAgainForgetsEverythingTheLastUrlGave) {
    // Set2 parses a new URL into the same object. Scheme and port go back to the defaults from
    // m_new, ws and 7, and the user, password, path and the rest are cleared rather than kept from
    // the first URL.
    Ref<c_Url> url = std::make_shared<c_Url>()->m_new(String("ws://a:b@c:9/d?e#f"), String("ws"), 7);
    url->p_Set2(String("host"));
    EXPECT_EQ(Text(url->m_url), "host");
    EXPECT_EQ(Text(url->m_scheme), "ws");
    EXPECT_EQ(Text(url->m_username), "");
    EXPECT_EQ(Text(url->m_password), "");
    EXPECT_EQ(Text(url->p_Domain()), "host");
    EXPECT_EQ(url->p_Port(), 7);
    EXPECT_EQ(Text(url->p_FullPath()), "/");
}
