// libFuzzer entry for the assistant endpoint's framing: any bytes a client sends must end in
// messages, a wait for more, or a refusal, with the buffer consumed exactly as far as the
// messages taken, and no accepted header block may hold anything two parsers could read two ways
// (a NUL, a lone CR or LF, a folded line, a blank before a colon, a second Content-Length).
// Built and run by run-mcp-fuzzer.sh beside this file; not part of the test suite.
#include "MCPHTTPCodec.h"

#include <cstdio>
#include <cstdlib>

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

// The strict framing rules, checked on the raw bytes of an accepted header block.
void checkHeaderBlock(const QByteArray &block)
{
    check(!block.contains('\0'), "NUL accepted in a header block");
    const QList<QByteArray> lines = block.split('\n');
    int lengths = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (i + 1 < lines.size()) {
            check(line.endsWith('\r'), "LF without CR accepted");
            line.chop(1);
        }
        check(!line.contains('\r'), "CR without LF accepted");
        if (i == 0) {
            continue;
        }
        check(!line.startsWith(' ') && !line.startsWith('\t'), "folded line accepted");
        const qsizetype colon = line.indexOf(':');
        check(colon > 0, "header line without a name accepted");
        const QByteArray name = line.left(colon);
        check(!name.contains(' ') && !name.contains('\t'), "blank in a header name accepted");
        if (name.toLower() == "content-length") {
            ++lengths;
            const QByteArray value = line.mid(colon + 1).trimmed();
            check(!value.isEmpty(), "empty Content-Length accepted");
            for (const char c : value) {
                check(c >= '0' && c <= '9', "Content-Length with a non-digit accepted");
            }
        }
    }
    check(lengths <= 1, "repeated Content-Length accepted");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    // The first byte picks where the input is cut in two, as a client's two reads would cut it.
    const qsizetype cut = size == 0 ? 0 : qsizetype(data[0]) % (qsizetype(size) + 1);
    QByteArray buffer = input.left(cut);
    qsizetype fed = cut;
    while (true) {
        const QByteArray before = buffer;
        const MCPHTTPParse parse = MCPHTTPCodec::extract(buffer);
        if (parse.kind == MCPHTTPParse::Kind::message) {
            check(buffer.size() < before.size(), "a message was taken without consuming bytes");
            check(before.endsWith(buffer), "the bytes left are not the end of the buffer");
            check(parse.message.body.size() <= MCPHTTPCodec::kMaxBodyBytes, "body over the limit");
            check(!parse.message.startLine.isEmpty(), "message without a start line");
            const qsizetype taken = before.size() - buffer.size();
            const MCPHTTPCodec::Head head = MCPHTTPCodec::head(before);
            check(head.kind == MCPHTTPParse::Kind::message && head.size + head.bodyLength == taken,
                  "the header block alone frames the message differently");
            checkHeaderBlock(before.left(head.size - 4));
            const std::optional<MCPHTTPReply> reply =
                MCPHTTPCodec::reply(parse.message, QStringLiteral("token"), size % 2 == 0, 47821);
            if (reply) {
                MCPHTTPCodec::response(*reply);
            }
            (void)parse.message.route();
            (void)parse.message.statusCode();
            continue;
        }
        check(buffer == before, "a wait or a refusal changed the buffer");
        if (parse.kind == MCPHTTPParse::Kind::invalid || fed == input.size()) {
            break;
        }
        buffer.append(input.mid(fed));
        fed = input.size();
    }
    return 0;
}
