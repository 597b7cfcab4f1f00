// net_http_fuzz.cpp -- any bytes as a URL and as an HTTP response cut into receives: no crash, one callback
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/http_request.h"
#include "net/url.h"

namespace {

// Stands in for the connection: receives are written down instead of queued, so the input is delivered in
// the pieces the fuzzer chose without any network.
class ScriptedSocket : public c_Socket {
public:
    int p_SendAsync(Ref<c_DataBuffer>, int, int, Ref<c_IOnSendComplete>) override { return 0; }
    int p_ReceiveAsync(Ref<c_DataBuffer>, int offset, int count, Ref<c_IOnReceiveComplete>) override {
        if (!p_IsConnected()) return 0;
        pending = true;
        pendingOffset = offset;
        pendingCount = count;
        return 0;
    }

    bool pending = false;
    int pendingOffset = 0;
    int pendingCount = 0;
};

class Owner : public c_IOnHttpRequestComplete {
public:
    int p_OnHttpRequestComplete(Ref<c_HttpRequest>) override {
        ++calls;
        return 0;
    }
    int calls = 0;
};

void CheckUrl(const uint8_t* data, size_t size) {
    String text(reinterpret_cast<const char*>(data), static_cast<int>(size));
    Ref<c_Url> url = std::make_shared<c_Url>()->m_new(text, String("http"), 80);
    if (!url->m_path.StartsWith(String("/"))) std::abort();
    if (!url->p_FullPath().StartsWith(url->m_path)) std::abort();
    if (url->p_Domain().Contains(String("/")) || url->p_Domain().Contains(String("?")) ||
        url->p_Domain().Contains(String("#"))) {
        std::abort();
    }
}

// The first byte sets the largest piece a receive delivers; the rest is the server's answer.
void CheckResponse(const uint8_t* data, size_t size) {
    int largestPiece = size > 0 ? 1 + data[0] * 97 : 1;
    const uint8_t* stream = size > 0 ? data + 1 : data;
    int remaining = size > 0 ? static_cast<int>(size - 1) : 0;

    auto owner = std::make_shared<Owner>();
    auto socket = std::make_shared<ScriptedSocket>();
    socket->m_state = c_Socket::kOpen | c_Socket::kConnectedOnce | c_Socket::kConnected;
    Ref<c_HttpRequest> request = std::make_shared<c_HttpRequest>()->m_new2(String("GET"), String("http://h/"), owner);
    request->m_socket = socket;
    request->p_OnConnectComplete(true, socket);

    while (socket->pending) {
        socket->pending = false;
        int offset = socket->pendingOffset;
        int count = std::min({socket->pendingCount, largestPiece, remaining});
        if (offset < 0 || offset + count > c_HttpRequest::kReceiveBufferSize) std::abort();
        std::memcpy(request->m_receiveBuffer->_data + offset, stream, static_cast<size_t>(count));
        stream += count;
        remaining -= count;
        request->p_OnReceiveComplete(request->m_receiveBuffer, offset, count, socket);
    }
    if (owner->calls != 1) std::abort();
    // Without a status line there is no body to speak of.
    if (!request->m_hasResponse && request->p_ResponseText().Length() != 0) std::abort();
    if (request->m_bodyBytes > static_cast<int>(size)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckUrl(data, size);
    CheckResponse(data, size);
    return 0;
}
