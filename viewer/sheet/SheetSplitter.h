// A splitter that reports once, when the user releases a handle after a drag
// that changed the sizes, with the new sizes already applied.
#pragma once

#include <QSplitter>
#include <QSplitterHandle>

class SheetSplitter : public QSplitter {
    Q_OBJECT

public:
    explicit SheetSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

signals:
    void DragFinished(QSplitterHandle* handle);

protected:
    QSplitterHandle* createHandle() override;
};

class SheetSplitterHandle : public QSplitterHandle {
    Q_OBJECT

public:
    SheetSplitterHandle(Qt::Orientation orientation, SheetSplitter* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QList<int> sizesAtPress_;
};
