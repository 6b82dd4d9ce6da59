#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The places an XMP packet records: where a picture or document was made (GPS coordinates, the
// city, state, country and sub-location, IPTC's location created and shown).
namespace XMPLocation {

// Whether the property `name` of the namespace `namespaceUri` says where something was made.
bool isLocationProperty(const QString &namespaceUri, const QString &name);

// The packet with every location property taken out, as elements and as attributes, everything
// else left byte for byte as it was (its wrapper and padding included); none when the packet is
// no well-formed XML, so that a caller keeps nothing it cannot check.
std::optional<QByteArray> withoutLocation(const QByteArray &packet);

} // namespace XMPLocation
