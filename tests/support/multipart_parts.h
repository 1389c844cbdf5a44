/*
 * Splits a recorded multipart/form-data body into its parts so that tests can check each field or
 * file. It takes the boundary from the request's content type, then walks the body from one
 * delimiter to the next until the closing one.
 */
#pragma once

#include "support/fake_service.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace brevanta::testing {

// One part of a multipart/form-data body the fake service received.
struct FormPart
{
    QByteArray disposition;
    std::optional<QByteArray> contentType;
    QByteArray body;
};

// The parts of a multipart/form-data request; none for any other request.
inline QList<FormPart> formParts(const RecordedRequest &request)
{
    const QByteArray type = request.header("content-type");
    const qsizetype at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0)
        return {};
    QByteArray boundary = type.mid(at + 9);
    // The boundary may be sent in quotes, which are not part of the delimiter in the body.
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    QList<FormPart> parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = request.body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // Two dashes right after a delimiter mark the end of the whole body.
        if (request.body.mid(pos, 2) == "--")
            break;
        pos += 2; // CRLF
        const qsizetype headersEnd = request.body.indexOf("\r\n\r\n", pos);
        const qsizetype next = request.body.indexOf(delimiter, headersEnd);
        FormPart part;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes. Names are matched in any case, but values keep theirs.
        for (const QByteArray &line : request.body.mid(pos, headersEnd - pos).split('\n')) {
            const QByteArray header = line.trimmed();
            if (header.toLower().startsWith("content-disposition:"))
                part.disposition = header.mid(20).trimmed();
            else if (header.toLower().startsWith("content-type:"))
                part.contentType = header.mid(13).trimmed();
        }
        // Skips the 4-byte blank-line separator and leaves out the CRLF before the next delimiter.
        // With headersEnd 100 and next 111, the body is the 5 bytes from 104 to 108.
        part.body = request.body.mid(headersEnd + 4, next - (headersEnd + 4) - 2);
        parts << part;
        pos = next;
    }
    return parts;
}

} // namespace brevanta::testing
