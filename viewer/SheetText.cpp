/*
 * Converts module sheet texts between catalog bytes in their own encoding and the QStrings the
 * widgets hold. Reading decodes with catalog::DecodeText and builds a QString from the result.
 * Writing gathers the widget text, checks or chooses an encoding and encodes with
 * catalog::EncodeText. Price rows go cell by cell through PriceRowTexts, so the choice of encoding
 * and the written fields see the same texts.
 */
#include "SheetText.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>

namespace sheet {

QString ToQString(const std::string& bytes, catalog::TextEncoding encoding)
{
    return QString::fromStdString(catalog::DecodeText(bytes, encoding));
}

QString TabCaption(const QString& name)
{
    QString caption = name;
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

QString PathText(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString DocumentText(const QTextDocument& document)
{
    // toPlainText() would turn no-break spaces into blanks; the raw text keeps
    // every character and marks block ends with U+2029 only.
    QString text = document.toRawText();
    // Blocks "a" and "b" come out as "a\r\nb", with nothing after the last.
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
    // The reverse of DocumentText's joining: "a\r\nb" becomes two blocks.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lines;
}

QStringList PriceRowTexts(const QTreeWidgetItem& row)
{
    QStringList texts;
    for (int column = 0; column < row.columnCount(); ++column)
        texts << row.text(column);
    return texts;
}

catalog::TextEncoding PriceListEncoding(const QTreeWidget& priceList, catalog::TextEncoding asRead)
{
    std::string ignored;
    for (int index = 0; index < priceList.topLevelItemCount(); ++index) {
        for (const QString& text : PriceRowTexts(*priceList.topLevelItem(index))) {
            // The first text the read encoding cannot hold switches the whole file to UTF-8; the
            // encoded bytes are thrown away.
            if (!catalog::EncodeText(text.toStdString(), asRead, ignored))
                return catalog::TextEncoding::Utf8;
        }
    }
    return asRead;
}

catalog::TextList PriceRowFields(const QTreeWidgetItem& row, catalog::TextEncoding encoding)
{
    catalog::TextList fields;
    for (const QString& text : PriceRowTexts(row)) {
        std::string bytes;
        // The result is not checked: the encoding is expected to hold every text already.
        catalog::EncodeText(text.toStdString(), encoding, bytes);
        fields.Add(std::move(bytes));
    }
    return fields;
}

QTreeWidgetItem* AddPriceRow(QTreeWidget& priceList, const catalog::TextList& fields,
                             catalog::TextEncoding encoding)
{
    auto* row = new QTreeWidgetItem(&priceList, QStringList{QString()});
    row->setText(0, ToQString(fields.Get(0), encoding));
    // Field n goes into column n, so fields after the price land in columns 2 and up.
    for (int index = 1; index < fields.Count(); ++index)
        row->setText(index, ToQString(fields.Get(index), encoding));
    return row;
}

} // namespace sheet
