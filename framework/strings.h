// strings.h -- the framework's small text helpers for fixed-width fields
#pragma once

#include "core/string.h"

String bb_truv_Left(String text, int count);   // the first count characters (all of a shorter text)
String bb_truv_Right(String text, int count);  // the last count characters (all of a shorter text)
// text right-aligned in count characters, padded in front with up to 24 copies of pad ("7", 3, "0" -> "007")
String bb_truv_rstr(String text, int count, String pad);
