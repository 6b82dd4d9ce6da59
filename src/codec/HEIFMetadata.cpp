/*
 * Finds the XMP packet among a HEIF file's metadata items, and cuts the xmpmeta element out of a
 * packet. xmp opens the file, takes the primary image's handle and walks its items, returning the
 * first that qualifies and can be read. unwrapped works on bytes alone.
 */
#include "HEIFMetadata.h"

#include <QFile>
#include <cstring>
#include <libheif/heif.h>
#include <memory>
#include <vector>

namespace HEIFMetadata {

namespace {

struct ContextFree
{
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct HandleRelease
{
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};

} // namespace

QByteArray xmp(const QString &path, qsizetype most)
{
    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context ||
        heif_context_read_from_file(context.get(), QFile::encodeName(path).constData(), nullptr).code !=
            heif_error_Ok) {
        return {};
    }
    heif_image_handle *rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok) {
        return {};
    }
    const std::unique_ptr<heif_image_handle, HandleRelease> handle(rawHandle);
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle.get(), "mime");
    if (count <= 0) {
        return {};
    }
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    heif_image_handle_get_list_of_metadata_block_IDs(handle.get(), "mime", ids.data(), count);
    for (const heif_item_id id : ids) {
        const char *type = heif_image_handle_get_metadata_content_type(handle.get(), id);
        const size_t size = heif_image_handle_get_metadata_size(handle.get(), id);
        // MIME items can hold other content, so the content type decides. The size is checked
        // before the packet is allocated.
        if (!type || std::strcmp(type, "application/rdf+xml") != 0 || size == 0 || qsizetype(size) > most) {
            continue;
        }
        QByteArray packet(qsizetype(size), Qt::Uninitialized);
        // An item that cannot be read does not end the search.
        if (heif_image_handle_get_metadata(handle.get(), id, packet.data()).code == heif_error_Ok) {
            return packet;
        }
    }
    return {};
}

QByteArrayView unwrapped(QByteArrayView packet)
{
    static constexpr QByteArrayView kStart("<x:xmpmeta");
    static constexpr QByteArrayView kEnd("</x:xmpmeta>");
    const qsizetype start = packet.indexOf(kStart);
    const qsizetype end = packet.lastIndexOf(kEnd);
    // A missing tag gives -1, and a closing tag before the opening one encloses nothing.
    if (start < 0 || end < start) {
        return packet;
    }
    // With the element at 11 and its 12-byte closing tag at 22, this keeps 22 + 12 - 11 = 23
    // bytes. The view borrows the caller's bytes, which must outlive it.
    return packet.sliced(start, end + kEnd.size() - start);
}

} // namespace HEIFMetadata
