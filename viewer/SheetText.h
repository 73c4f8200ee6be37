// Texts of a module sheet between the files' bytes and the widgets' Unicode.
// Catalog files keep their encoding (catalog/TextEncoding.h); the widgets hold
// QStrings, so every crossing goes through these helpers.
#pragma once

#include "catalog/TextEncoding.h"
#include "catalog/TextList.h"

#include <QString>
#include <QStringList>

#include <string>

class QPlainTextEdit;
class QTextDocument;
class QTreeWidget;
class QTreeWidgetItem;

namespace sheet {

// bytes decoded by encoding.
QString ToQString(const std::string& bytes, catalog::TextEncoding encoding);

// A category or module name as a tab caption: shown as written, a "&" taken
// literally rather than as a keyboard mnemonic.
QString TabCaption(const QString& name);

// A file path (bytes, as the file system takes them) for display.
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

// A price row's texts in order: vendor, then every sub-item (price, extra
// fields). A vendor-only row gives one text.
QStringList PriceRowTexts(const QTreeWidgetItem& row);

// The encoding a price list is written in: asRead when it can hold every text
// of every row, else UTF-8.
catalog::TextEncoding PriceListEncoding(const QTreeWidget& priceList, catalog::TextEncoding asRead);

// A price row as the fields of its price file line, encoded in encoding,
// which must hold every text (see PriceListEncoding).
catalog::TextList PriceRowFields(const QTreeWidgetItem& row, catalog::TextEncoding encoding);

// A new price row on priceList from a price file line's fields (bytes):
// column 0 the vendor, then one column per further field. The row is added
// before its vendor is read, so a line without fields leaves an empty row
// behind and throws EStringListError(0).
QTreeWidgetItem* AddPriceRow(QTreeWidget& priceList, const catalog::TextList& fields,
                             catalog::TextEncoding encoding);

} // namespace sheet
