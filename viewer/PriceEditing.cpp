#include "Main.h"

void TTek::ListKeyDown(QTreeWidget*, int) {}
void TTek::EditListEntry(QTreeWidget*) {}
void TTek::InsertListEntry(QTreeWidget*) {}
void TTek::DeleteListEntry(QTreeWidget*) {}
