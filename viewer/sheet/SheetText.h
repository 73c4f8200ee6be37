// Texts between the catalog's bytes and the widgets' Unicode. The model holds
// texts as UTF-8 (decoded by their file's encoding when read); the widgets
// hold QStrings, so every crossing goes through these helpers.
#pragma once

#include "catalog/TextEncoding.h"

#include <QString>

#include <string>

class QPlainTextEdit;
class QTextDocument;

namespace sheet {

// bytes decoded by encoding.
QString ToQString(const std::string& bytes, catalog::TextEncoding encoding);

// A name or title from the component list as a tab, row or window caption:
// decoded as ToQString, but cut after CaptionLength characters with an
// ellipsis. Laying out a caption costs memory and time by its length, and a
// list may hold a name of megabytes; no real name comes near the limit.
inline constexpr int CaptionLength = 256;
QString CaptionText(const std::string& bytes, catalog::TextEncoding encoding);

// A file path (bytes, as the file system takes them) for display
// (ui::PathText).
QString PathText(const std::string& path);

// The document's text exactly: blocks joined by CR LF, nothing added after
// the last one, every other character (tab, no-break space, U+2028) as it
// stands.
QString DocumentText(const QTextDocument& document);
QString MemoText(const QPlainTextEdit& memo);

// The memo's text as the bytes of its description file: in encoding when it
// can hold every character, else UTF-8; encoding is set to what was used.
std::string MemoBytes(const QPlainTextEdit& memo, catalog::TextEncoding& encoding);

// A description text (line breaks CR LF) as the memo shows it: one block per
// line.
QString TextForMemo(const QString& text);

} // namespace sheet
