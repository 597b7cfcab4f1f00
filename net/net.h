// net.h -- the networking module: everything other folders use from net/
//
// Data buffers (data_buffer.h)   BBDataBuffer, c_DataBuffer: peek, poke, copy, "utf8"/"ascii" strings
// Blocking sockets (bb_socket.h) BBSocket, BBSocketAddress, setsockaddr
// Worker threads (thread.h)      BBThread, c_Thread
// Async sockets (socket.h)       c_Socket, c_AsyncQueue, c_AsyncOp and its connect, send and receive ops,
//                                c_IOnConnectComplete, c_IOnSendComplete, c_IOnReceiveComplete
// Event pump (async_event.h)     c_IAsyncEventSource, bb_asyncevent_AddAsyncEventSource,
//                                bb_asyncevent_UpdateAsyncEvents (call once at the end of every update)
// HTTP (url.h, http_request.h)   c_Url, c_HttpRequest, c_IOnHttpRequestComplete
#pragma once

#include "net/async_event.h"
#include "net/bb_socket.h"
#include "net/data_buffer.h"
#include "net/http_request.h"
#include "net/socket.h"
#include "net/thread.h"
#include "net/url.h"
