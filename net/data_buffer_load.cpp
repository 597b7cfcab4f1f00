// data_buffer_load.cpp -- filling a data buffer with a whole file through the game object's loader
#include <cstdlib>

#include "net/data_buffer.h"
#include "net/thread.h"
#include "runtime/game.h"

bool BBDataBuffer::_Load(String path) {
    if (_data || !BBGame::_game) return false;
    int size = 0;
    unsigned char* bytes = BBGame::_game->LoadData(path, &size);
    if (!bytes) return false;
    _data = bytes;
    _length = size;
    return true;
}

void BBDataBuffer::_LoadAsync(String path, Ref<BBThread> thread) {
    if (_Load(path) && thread) thread->SetResult(SelfAs<Object>());
}
