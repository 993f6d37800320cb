#include "platform/text/sjis.h"

#include <iconv.h>

#include <cerrno>

namespace corvina::text {
namespace {

// One converter per direction and thread: iconv descriptors keep shift state and are
// not safe to share, and opening one per call costs more than the conversion itself.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::string Convert(std::string_view in) {
        std::string out;
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            // No converter on this system: pass ASCII through, mark the rest.
            for (char c : in) out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
            return out;
        }
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        out.resize(in.size() * 2 + 8);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        size_t done = 0;
        while (srcLeft > 0) {
            char* dst = out.data() + done;
            size_t dstLeft = out.size() - done;
            size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            done = out.size() - dstLeft;
            if (r != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
            } else if (errno == EILSEQ) {
                if (out.size() - done < 1) out.resize(out.size() * 2);
                out[done++] = '?';
                ++src;
                --srcLeft;
            } else {  // EINVAL: a character cut off at the end
                if (out.size() - done < 1) out.resize(out.size() + 1);
                out[done++] = '?';
                break;
            }
        }
        out.resize(done);
        return out;
    }

private:
    iconv_t m_cd;
};

}  // namespace

std::string Utf8ToSjis(std::string_view utf8) {
    thread_local Converter converter("CP932", "UTF-8");
    return converter.Convert(utf8);
}

std::string SjisToUtf8(std::string_view sjis) {
    thread_local Converter converter("UTF-8", "CP932");
    return converter.Convert(sjis);
}

}  // namespace corvina::text
