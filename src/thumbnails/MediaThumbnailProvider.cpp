#include "MediaThumbnailProvider.h"

#include "ThumbnailPicture.h"

#include <QFileInfo>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <mutex>
#include <stop_token>

namespace {

// The result of one view's wait, shared with the loader's continuation so that a response the
// engine deletes early is never touched afterwards.
struct ResponseState
{
    std::mutex mutex;
    // Null once the response is gone.
    QQuickImageResponse *response = nullptr;
    QImage picture;
    QString error;
};

// One view's wait for a picture. It finishes exactly once, by a queued call on its own thread, so
// the engine has connected to `finished` before it fires.
class MediaThumbnailResponse : public QQuickImageResponse
{
public:
    MediaThumbnailResponse(MediaThumbnailLoader &loader, const QString &path, QSize requestedSize)
        : m_state(std::make_shared<ResponseState>())
    {
        m_state->response = this;
        const std::optional<MediaKind> kind = MediaClassifier::kind(path);
        if (!kind || !QFileInfo(path).isAbsolute()) {
            complete(m_state, std::nullopt, requestedSize, path);
            return;
        }
        loader.image(path, *kind, m_stop.get_token())
            .then([state = m_state, requestedSize, path](const std::optional<QImage> &picture) {
                complete(state, picture, requestedSize, path);
            });
    }

    ~MediaThumbnailResponse() override
    {
        {
            const std::lock_guard lock(m_state->mutex);
            m_state->response = nullptr;
        }
        m_stop.request_stop();
    }

    QQuickTextureFactory *textureFactory() const override
    {
        const std::lock_guard lock(m_state->mutex);
        return QQuickTextureFactory::textureFactoryForImage(m_state->picture);
    }

    QString errorString() const override
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->error;
    }

    // The loader answers a cancelled wait with no picture at once, which finishes the response.
    void cancel() override { m_stop.request_stop(); }

private:
    static void complete(const std::shared_ptr<ResponseState> &state, const std::optional<QImage> &picture,
                         QSize requestedSize, const QString &path)
    {
        const QImage sized = picture ? ThumbnailPicture::atRequestedSize(*picture, requestedSize) : QImage();
        const std::lock_guard lock(state->mutex);
        if (!state->response) {
            return;
        }
        if (picture) {
            state->picture = sized;
        } else {
            state->error =
                QStringLiteral("No preview picture could be made of %1.").arg(QFileInfo(path).fileName());
        }
        // Posted while the lock keeps the response alive; a response deleted before the call is
        // delivered takes the posted call with it.
        QQuickImageResponse *response = state->response;
        QMetaObject::invokeMethod(
            response, [response] { Q_EMIT response->finished(); }, Qt::QueuedConnection);
    }

    std::shared_ptr<ResponseState> m_state;
    std::stop_source m_stop;
};

} // namespace

MediaThumbnailProvider::MediaThumbnailProvider()
    : MediaThumbnailProvider(MediaThumbnailLoader::shared())
{}

MediaThumbnailProvider::MediaThumbnailProvider(std::shared_ptr<MediaThumbnailLoader> loader)
    : m_loader(std::move(loader))
{}

MediaThumbnailProvider::~MediaThumbnailProvider() = default;

QString MediaThumbnailProvider::providerId()
{
    return QStringLiteral("thumbnail");
}

QUrl MediaThumbnailProvider::imageSource(const QString &path)
{
    return QUrl(QStringLiteral("image://thumbnail/") + QString::fromLatin1(QUrl::toPercentEncoding(path)));
}

QString MediaThumbnailProvider::pathFromId(const QString &id)
{
    return QUrl::fromPercentEncoding(id.toUtf8());
}

QQuickImageResponse *MediaThumbnailProvider::requestImageResponse(const QString &id,
                                                                  const QSize &requestedSize)
{
    return new MediaThumbnailResponse(*m_loader, pathFromId(id), requestedSize);
}
