#include "sheet/SheetText.h"

#include "ui/PathBytes.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

namespace sheet {

QString ToQString(const std::string& bytes, catalog::TextEncoding encoding)
{
    return QString::fromStdString(catalog::DecodeText(bytes, encoding));
}

QString CaptionText(const std::string& bytes, catalog::TextEncoding encoding)
{
    // No character takes more than four bytes: decoding this much is enough
    // for the characters kept (a sequence cut at the end lies beyond them).
    const std::size_t enough = static_cast<std::size_t>(CaptionLength) * 4 + 4;
    if (bytes.size() <= enough)
        return ToQString(bytes, encoding);
    QString caption = ToQString(bytes.substr(0, enough), encoding);
    caption.truncate(CaptionLength);
    return caption + QChar(0x2026);
}

QString PathText(const std::string& path)
{
    return ui::PathText(path);
}

QString DocumentText(const QTextDocument& document)
{
    // toPlainText() would turn no-break spaces into blanks; the raw text keeps
    // every character and marks block ends with U+2029 only.
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text;
}

QString MemoText(const QPlainTextEdit& memo)
{
    return DocumentText(*memo.document());
}

std::string MemoBytes(const QPlainTextEdit& memo, catalog::TextEncoding& encoding)
{
    return catalog::EncodeTextKeeping(MemoText(memo).toStdString(), encoding);
}

QString TextForMemo(const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lines;
}

} // namespace sheet
