// score_store.h -- the service's store file: reading it back, setting a damaged one aside, replacing it safely
#pragma once

#include <string>

#include "server/score_board.h"

//   StoreLoad LoadScoreStore(path, &board, &report)   fills an empty board from the file
//   bool      SaveScoreStore(path, board, &error)     writes a temporary file and renames it over the store
//   std::string StoreText(board), bool ParseStoreText(text, &board)   the file's text form

namespace scores {

// ---- types ----

enum class StoreLoad {
    kLoaded,    // the file was read
    kMissing,   // no file yet: the board starts empty
    kSetAside,  // the file was damaged and renamed out of the way: the board starts empty
    kFailed,    // the file cannot be read, or a damaged one cannot be moved: do not overwrite it
};

// ---- store file ----

StoreLoad LoadScoreStore(const std::string& path, ScoreBoard* board, std::string* report);
bool SaveScoreStore(const std::string& path, const ScoreBoard& board, std::string* error);

// ---- store text ----

std::string StoreText(const ScoreBoard& board);
// False, with board untouched, unless the whole text is a well-formed store.
bool ParseStoreText(const std::string& text, ScoreBoard* board);

}  // namespace scores
