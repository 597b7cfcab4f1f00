// url.cpp -- the URL parser behind the HTTP client
#include "net/url.h"

// ---- internal helpers ----

namespace {

// Position of sub at or after start when it lies before end, else -1.
int FindBefore(const String& text, const String& sub, int start, int end) {
    int at = text.Find(sub, start);
    return at >= 0 && at < end ? at : -1;
}

}  // namespace

// ---- c_Url ----

Ref<c_Url> c_Url::m_new(String url, String defaultScheme, int defaultPort) {
    m_defaultScheme = defaultScheme;
    m_defaultPort = defaultPort;
    p_Set2(url);
    return SelfAs<c_Url>();
}

int c_Url::p_Set2(String url) {
    m_url = url;
    m_scheme = m_defaultScheme;
    m_username = m_password = m_domain = String();
    m_port = m_defaultPort;
    m_path = String("/");
    m_query = m_fragment = String();

    int q = url.Find(String("?"));
    int h = url.Find(String("#"));
    // A "?" inside the fragment starts no query.
    if (q >= 0 && h >= 0 && q > h) q = -1;
    int e = q >= 0 ? q : h >= 0 ? h : url.Length();

    int start = 0;
    int schemeEnd = FindBefore(url, String("://"), 0, e);
    if (schemeEnd >= 0) {
        m_scheme = url.Slice(0, schemeEnd);
        start = schemeEnd + 3;
    }

    int at = FindBefore(url, String("@"), start, e);
    if (at >= 0) {
        String user = url.Slice(start, at);
        int colon = user.Find(String(":"));
        if (colon >= 0) {
            m_username = user.Slice(0, colon);
            m_password = user.Slice(colon + 1);
        } else {
            m_username = user;
        }
        start = at + 1;
    }

    int c = FindBefore(url, String(":"), start, e);
    int s = FindBefore(url, String("/"), start, e);
    // A colon after the first slash is part of the path.
    if (c >= 0 && s >= 0 && c > s) c = -1;
    if (c >= 0) {
        m_domain = url.Slice(start, c);
        m_port = url.Slice(c + 1, s >= 0 ? s : e).ToInt();
    } else {
        m_domain = url.Slice(start, s >= 0 ? s : e);
    }
    if (s >= 0) m_path = url.Slice(s, e);

    if (q >= 0) m_query = h >= 0 ? url.Slice(q + 1, h) : url.Slice(q + 1);
    if (h >= 0) m_fragment = url.Slice(h + 1);
    return 0;
}

String c_Url::p_FullPath() {
    String full = m_path;
    if (m_query.Length() > 0) full = full + String("?") + m_query;
    if (m_fragment.Length() > 0) full = full + String("#") + m_fragment;
    return full;
}
