// game_number.h -- the game number: names data/<number>/, identifies the game to the score service, keys the record checks
#pragma once

constexpr int kGlimmerdeckGameNumber = 4127;
