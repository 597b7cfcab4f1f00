// http_request.cpp -- the HTTP/1.0 client: request text, connect, send, header parsing and body collection
#include "net/http_request.h"

// ---- state ----

int c_HttpRequest::noProgressTimeoutMillis = 20000;
int c_HttpRequest::deadlineMillis = 30000;

// ---- internal helpers ----

namespace {

String JoinAll(const std::vector<String>& pieces, const String& separator) {
    Array<String> joined(static_cast<int>(pieces.size()));
    for (size_t i = 0; i < pieces.size(); ++i) joined[static_cast<int>(i)] = pieces[i];
    return separator.Join(joined);
}

// "HTTP/1.0 200 OK" and its lower-case form: a version, a code and at least one more part.
bool ReadStatusLine(const String& line, int& status) {
    Array<String> parts = line.ToUpper().Split(String(" "));
    if (parts.Length() <= 2 || !parts[0].StartsWith(String("HTTP/"))) return false;
    status = parts[1].ToInt();
    return true;
}

}  // namespace

// ---- opening and sending ----

c_HttpRequest::c_HttpRequest()
    : m_sendBuffer(std::make_shared<c_DataBuffer>()), m_receiveBuffer(std::make_shared<c_DataBuffer>()) {
    m_sendBuffer->_New(kSendBufferSize);
    m_receiveBuffer->_New(kReceiveBufferSize);
}

Ref<c_HttpRequest> c_HttpRequest::m_new2(String method, String url, Ref<c_IOnHttpRequestComplete> callback) {
    p_Open(method, url, callback);
    return SelfAs<c_HttpRequest>();
}

int c_HttpRequest::p_Open(String method, String url, Ref<c_IOnHttpRequestComplete> callback) {
    m_method = method;
    m_url = std::make_shared<c_Url>()->m_new(url, String("http"), 80);
    m_callback = callback;
    m_bodyBuffer = nullptr;
    m_bodyLength = 0;
    m_status = -1;
    m_hasResponse = false;
    m_response.clear();
    m_responseText = String();
    m_bodyBytes = 0;
    m_responseBytes = 0;
    m_finished = false;
    // The target keeps the slash before the full path, and the Host line leaves the port out: the score
    // service answers requests in exactly this form.
    m_lines = {method + String(" /") + m_url->p_FullPath() + String(" HTTP/1.0"),
               String("Host: ") + m_url->p_Domain()};
    return 0;
}

int c_HttpRequest::p_Send() {
    m_socket = std::make_shared<c_Socket>()->m_new(String("stream"));
    m_socket->p_SetTimeout(noProgressTimeoutMillis);
    m_socket->p_SetDeadline(deadlineMillis);
    m_socket->p_ConnectAsync(m_url->p_Domain(), m_url->p_Port(), SelfAs<c_HttpRequest>());
    return 0;
}

int c_HttpRequest::p_Send2(String data, String mimeType, String encoding) {
    // Three bytes per code unit hold any text in either encoding.
    m_bodyBuffer = std::make_shared<c_DataBuffer>()->m_new(3 * data.Length());
    m_bodyLength = m_bodyBuffer->p_PokeString(0, data, encoding);
    if (mimeType.Length() > 0) m_lines.push_back(String("Content-Type: ") + mimeType);
    m_lines.push_back(String("Content-Length: ") + String(m_bodyLength));
    return p_Send();
}

// ---- socket callbacks ----

int c_HttpRequest::p_OnConnectComplete(bool connected, Ref<c_Socket> socket) {
    if (m_finished) return 0;
    if (m_socket->p_DeadlinePassed()) return Fail();
    if (!connected) return p_Finish();
    m_lines.push_back(String());
    m_lines.push_back(String());
    // A request longer than the buffer goes out cut at its end.
    int length = m_sendBuffer->p_PokeString(0, JoinAll(m_lines, String("\r\n")), String("ascii"));
    if (length > kSendBufferSize) length = kSendBufferSize;
    m_lines.clear();
    if (socket->p_IsConnected()) {
        Ref<c_HttpRequest> self = SelfAs<c_HttpRequest>();
        socket->p_SendAsync(m_sendBuffer, 0, length, self);
        socket->p_ReceiveAsync(m_receiveBuffer, 0, kReceiveBufferSize, self);
    }
    return 0;
}

int c_HttpRequest::p_OnSendComplete(Ref<c_DataBuffer>, int, int, Ref<c_Socket> socket) {
    if (m_finished) return 0;
    if (m_bodyLength != 0 && socket->p_IsConnected()) {
        socket->p_SendAsync(m_bodyBuffer, 0, m_bodyLength, SelfAs<c_HttpRequest>());
    }
    m_bodyLength = 0;
    return 0;
}

int c_HttpRequest::p_OnReceiveComplete(Ref<c_DataBuffer>, int offset, int count, Ref<c_Socket>) {
    if (m_finished) return 0;
    // Whatever came in with it, a reply cut off by the deadline is no reply.
    if (m_socket->p_DeadlinePassed()) return Fail();
    // The end of the stream, a failed receive and a time-out all end the request with what has arrived.
    if (count <= 0) return p_Finish();
    m_responseBytes += count;
    if (m_responseBytes > kMaxResponseBytes) return Fail();
    if (m_hasResponse) {
        m_bodyBytes += count;
        m_response.push_back(m_receiveBuffer->p_PeekString(offset, count, String("utf8")));
        ReceiveMore(0);
        return 0;
    }
    ReadHeader(offset, count);
    return 0;
}

int c_HttpRequest::p_Finish() {
    if (m_finished) return 0;
    m_finished = true;
    m_socket->p_Close();
    if (m_hasResponse) m_responseText = JoinAll(m_response, String());
    m_callback->p_OnHttpRequestComplete(SelfAs<c_HttpRequest>());
    return 0;
}

int c_HttpRequest::Fail() {
    m_status = -1;
    m_hasResponse = false;
    m_response.clear();
    m_lines.clear();
    return p_Finish();
}

// ---- reading the response ----

void c_HttpRequest::ReadHeader(int offset, int count) {
    const unsigned char* bytes = m_receiveBuffer->ReadPointer(0);
    int end = offset + count;
    int lineStart = 0;
    for (int i = offset; i < end; ++i) {
        if (bytes[i] != '\n') continue;
        String line = m_receiveBuffer->p_PeekString(lineStart, i - lineStart, String("ascii")).Trim();
        if (line.Length() > 0) {
            if (static_cast<int>(m_lines.size()) >= kMaxHeaderLines) {
                Fail();
                return;
            }
            m_lines.push_back(line);
            lineStart = i + 1;
            continue;
        }
        if (m_lines.empty() || !ReadStatusLine(m_lines[0], m_status)) {
            p_Finish();
            return;
        }
        StartBody(i + 1, end);
        ReceiveMore(0);
        return;
    }
    // The unfinished line moves to the front, and the next receive continues right after it.
    int partial = end - lineStart;
    m_receiveBuffer->p_CopyBytes(lineStart, m_receiveBuffer, 0, partial);
    ReceiveMore(partial);
}

void c_HttpRequest::StartBody(int from, int end) {
    m_hasResponse = true;
    if (from >= end) return;
    m_bodyBytes += end - from;
    m_response.push_back(m_receiveBuffer->p_PeekString(from, end - from, String("utf8")));
}

void c_HttpRequest::ReceiveMore(int offset) {
    if (!m_socket->p_IsConnected()) return;
    // One byte past the bound is enough to learn that the host has broken it.
    int count = kReceiveBufferSize - offset;
    const int allowed = kMaxResponseBytes - m_responseBytes + 1;
    if (count > allowed) count = allowed;
    m_socket->p_ReceiveAsync(m_receiveBuffer, offset, count, SelfAs<c_HttpRequest>());
}
