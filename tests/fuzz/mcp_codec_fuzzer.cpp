// libFuzzer entry for the assistant endpoint's framing: any bytes a client sends must end in
// messages, a wait for more, or a refusal, with the buffer consumed exactly as far as the
// messages taken. Built and run by run-mcp-fuzzer.sh beside this file; not part of the test suite.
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
            const std::optional<MCPHTTPReply> reply =
                MCPHTTPCodec::reply(parse.message, QStringLiteral("token"), size % 2 == 0);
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
