// http_request.h -- one HTTP/1.0 request that runs beside the game and calls its owner back when it ends
#pragma once

#include <vector>

#include "core/object.h"
#include "core/string.h"
#include "net/data_buffer.h"
#include "net/socket.h"
#include "net/url.h"

class c_HttpRequest;

// ---- types ----

class c_IOnHttpRequestComplete {
public:
    virtual ~c_IOnHttpRequestComplete() = default;
    virtual int p_OnHttpRequestComplete(Ref<c_HttpRequest> request) = 0;
};

// Use: m_new2, then p_Send or p_Send2 once, keep the event pump running, and read p_ResponseText() in the
// callback. The callback comes exactly once: at the end of the stream, after a failed connect, after a header
// without a status line, when the server has let the time-out pass without sending anything, or when the host
// has broken one of the bounds below (then as a failure: status -1 and an empty text, whatever had arrived).
class c_HttpRequest : public Object, public c_IOnConnectComplete, public c_IOnSendComplete,
                      public c_IOnReceiveComplete {
public:
    static constexpr int kSendBufferSize = 4096;
    static constexpr int kReceiveBufferSize = 16384;

    // How long a request may go without progress (connecting, sending or receiving) before it ends as if the
    // server had closed the connection. A silent server would otherwise hold it, and whatever waits on it,
    // for the rest of the run.
    static int noProgressTimeoutMillis;
    // How long the whole exchange may take, connect to last byte, however steadily the server trickles.
    static int deadlineMillis;
    // The most a response may hold, header included, and the most header lines (the status line among them).
    // The replies this client is used for are a few KiB; a host sending more is not one to trust.
    static constexpr int kMaxResponseBytes = 64 * 1024;
    static constexpr int kMaxHeaderLines = 100;

    c_HttpRequest();

    Ref<c_HttpRequest> m_new2(String method, String url, Ref<c_IOnHttpRequestComplete> callback);
    int p_Open(String method, String url, Ref<c_IOnHttpRequestComplete> callback);
    int p_Send();
    // data goes as the body, encoded as "utf8" or "ascii"; an empty mimeType sends no Content-Type line.
    int p_Send2(String data, String mimeType, String encoding);
    String p_ResponseText() { return m_responseText; }

    int p_OnConnectComplete(bool connected, Ref<c_Socket> socket) override;
    int p_OnSendComplete(Ref<c_DataBuffer> buffer, int offset, int count, Ref<c_Socket> socket) override;
    int p_OnReceiveComplete(Ref<c_DataBuffer> buffer, int offset, int count, Ref<c_Socket> socket) override;
    int p_Finish();

    String m_method;
    Ref<c_Url> m_url;
    Ref<c_IOnHttpRequestComplete> m_callback;
    Ref<c_DataBuffer> m_bodyBuffer;
    int m_bodyLength = 0;
    int m_status = -1;
    // Decoded body blocks, which exist only once the header block has ended.
    bool m_hasResponse = false;
    std::vector<String> m_response;
    String m_responseText;
    int m_bodyBytes = 0;
    // Bytes of the response so far, header included, held against kMaxResponseBytes.
    int m_responseBytes = 0;
    bool m_finished = false;
    // Request header lines while sending, response header lines while receiving.
    std::vector<String> m_lines;
    Ref<c_Socket> m_socket;
    Ref<c_DataBuffer> m_sendBuffer;
    Ref<c_DataBuffer> m_receiveBuffer;

private:
    // Ends the request as failed: nothing of what arrived is handed on.
    int Fail();
    // Scans new header bytes; returns once the next receive is queued or the request has finished.
    void ReadHeader(int offset, int count);
    void StartBody(int from, int end);
    void ReceiveMore(int offset);
};
