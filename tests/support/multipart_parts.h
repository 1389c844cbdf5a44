#pragma once

#include "support/fake_service.h"

#include <QByteArray>
#include <QList>

namespace brevanta::testing {

// One part of a multipart/form-data body the fake service received.
struct FormPart
{
    QByteArray disposition;
    QByteArray body;
};

inline QList<FormPart> formParts(const RecordedRequest &request)
{
    const QByteArray type = request.header("content-type");
    const qsizetype at = type.indexOf("boundary=");
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    QList<FormPart> parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = request.body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (request.body.mid(pos, 2) == "--")
            break;
        pos += 2; // CRLF
        const qsizetype headersEnd = request.body.indexOf("\r\n\r\n", pos);
        const qsizetype next = request.body.indexOf(delimiter, headersEnd);
        FormPart part;
        for (const QByteArray &line : request.body.mid(pos, headersEnd - pos).split('\n')) {
            if (line.trimmed().toLower().startsWith("content-disposition:"))
                part.disposition = line.trimmed().mid(20).trimmed();
        }
        part.body = request.body.mid(headersEnd + 4, next - (headersEnd + 4) - 2);
        parts << part;
        pos = next;
    }
    return parts;
}

} // namespace brevanta::testing
