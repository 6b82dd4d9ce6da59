#pragma once

#include "MediaThumbnailLoader.h"

#include <QQuickAsyncImageProvider>
#include <QString>
#include <QUrl>
#include <memory>

// Hands the loader's pictures to QML. The application registers one instance under the id
// "thumbnail":
//
//     engine.addImageProvider(MediaThumbnailProvider::providerId(), new MediaThumbnailProvider);
//
// and a view asks for a file's picture with the URL
//
//     image://thumbnail/<absolute path, percent-encoded>
//
// where the path is encoded as QUrl::toPercentEncoding does it (every byte but letters, digits and
// - . _ ~ escaped, "/" included), which imageSource() builds; JavaScript's encodeURIComponent gives
// an equivalent URL. The file's kind follows its extension. `sourceSize` is honoured: with width and
// height the picture is scaled to cover that size and cut to it exactly; with one side the other
// follows the aspect ratio; with neither the picture keeps the loader's size (at most 144 pixels on
// a side). A file for which no picture can be made ends the request with an error, so the view keeps
// showing its placeholder (Image.status is Image.Error).
//
// Requests never block the thread that makes them: pictures come from the loader's threads. A
// request the engine cancels (its row scrolled away) stops waiting at once, and the file's
// generation stops when no other row waits for it.
class MediaThumbnailProvider : public QQuickAsyncImageProvider
{
public:
    // Shares the application's loader, MediaThumbnailLoader::shared().
    MediaThumbnailProvider();
    explicit MediaThumbnailProvider(std::shared_ptr<MediaThumbnailLoader> loader);
    ~MediaThumbnailProvider() override;

    // The id the provider is registered under: "thumbnail".
    static QString providerId();
    // The image URL for the file at `path`.
    static QUrl imageSource(const QString &path);
    // The file path an image id names; the engine passes the id partly decoded.
    static QString pathFromId(const QString &id);

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

private:
    std::shared_ptr<MediaThumbnailLoader> m_loader;
};
