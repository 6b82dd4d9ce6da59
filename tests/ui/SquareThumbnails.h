#pragma once

#include <QImage>
#include <QQuickImageProvider>

// Answers every thumbnail request with a plain square, as the real provider would with a picture;
// the rows in these tests name files that are not real media.
class SquareThumbnails final : public QQuickImageProvider
{
public:
    SquareThumbnails()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {}
    QImage requestImage(const QString &, QSize *size, const QSize &requested) override
    {
        QImage image(requested.isValid() ? requested : QSize(8, 8), QImage::Format_RGB32);
        image.fill(Qt::gray);
        *size = image.size();
        return image;
    }
};
