#pragma once

#include "MediaKind.h"

#include <QList>

// The type of file a conversion writes.
class OutputFormat
{
public:
    enum Value
    {
        jpeg,
        png,
        heic,
        tiff,
        webp,
        bmp,
        gif,
        avif,
        pdf,
        mp4,
        mov,
        mkv,
        webm,
        avi,
        m4v,
        mpeg,
        wmv
    };
    KESTRAVA_VALUE_ENUM(OutputFormat)

    static const std::array<OutputFormat, 17> &allCases();
    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString displayName() const;
    // Written without the dot: "jpg" for jpeg.
    QString fileExtension() const;
    bool isVideo() const { return m_value > pdf; }
    // Whether a photo written as this type can carry what the photo says about itself (when it
    // was taken, with what camera, its keywords): GIF and BMP have no place for any of it.
    bool holdsPhotoDetails() const { return m_value != gif && m_value != bmp; }

    // The output types offered to a session of this kind, in menu order.
    static QList<OutputFormat> formats(MediaKind kind);
    // The type of an existing file from its extension; PDFs and unknown files give none.
    static std::optional<OutputFormat> matching(const QString &path);
    // A format as a person or an assistant writes it: the raw value or the usual extension
    // ("jpg", "tif", "mpg"), in any case, with blanks around it; none for anything else.
    static std::optional<OutputFormat> fromSpelling(const QString &text);
    // A stored raw value made valid for a kind: unknown text gives none, a format the kind
    // does not offer becomes the kind's first format.
    static std::optional<OutputFormat> remembered(const QString &text, MediaKind kind);
};
