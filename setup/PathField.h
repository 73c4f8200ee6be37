// The setup window's two path fields keep the exact bytes of a path beside
// the text they show: a path found or chosen may not be valid UTF-8, and its
// shown text (decoded as a catalog text is) does not encode back to it.
#pragma once

#include <string>

class QLineEdit;

// Shows path in edit and keeps its bytes.
void SetPathBytes(QLineEdit& edit, const std::string& path);

// The bytes of the path in edit: those kept while it still shows them; once
// the user has typed, the text as typed (UTF-8).
std::string PathBytesOf(const QLineEdit& edit);
