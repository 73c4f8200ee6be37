// The window for looking at a photograph: opened from the sheet's picture,
// fitted, zoomed and panned by keys, wheel and drag, walking the category's
// pictures, closed by Escape; decoded finer as one zooms in.
#include "ViewerFixture.h"

#include "pictures/PhotoWindow.h"
#include "pictures/PictureView.h"

#include <QSignalSpy>
#include <QtTest>

using fixture::Catalog;
using fixture::Open;
using fixture::ShowSheet;

class tst_PhotoWindow : public QObject {
    Q_OBJECT

private slots:
    void openedFromTheSheetsPicture();
    void keysZoomPanWalkAndClose();
};

namespace {

// A catalog of one category: A and C with photos, B without.
struct Photos {
    Photos()
    {
        catalog.List("Page,P\r\nTab,A\r\nTab,B\r\nTab,C\r\n");
        catalog.Picture(QStringLiteral("A"), 1600, 1200);
        catalog.Picture(QStringLiteral("C"), 800, 600);
        tek = Open(catalog.ListPath());
        tek->show();
    }
    Catalog catalog;
    std::unique_ptr<TTek> tek;
};

} // namespace

void tst_PhotoWindow::openedFromTheSheetsPicture()
{
    Photos photos;
    QVERIFY(QTest::qWaitForWindowExposed(photos.tek.get()));
    ModuleSheet* a = ShowSheet(*photos.tek, 0);
    QVERIFY(photos.tek->Photo() == nullptr);
    // The picture takes the focus only when clicked: the sheet's tab order is as before.
    QCOMPARE(a->Image->focusPolicy(), Qt::ClickFocus);
    QTest::mouseDClick(a->Image, Qt::LeftButton);
    PhotoWindow* photo = photos.tek->Photo();
    QVERIFY(photo != nullptr);
    QVERIFY(photo->isVisible());
    QCOMPARE(photo->PicturePath(), photos.tek->Model.At(0).picture.path);
    QVERIFY(photo->IsFitted());
    QSignalSpy drawn(photo, &PhotoWindow::PictureDrawn);
    QTRY_VERIFY(drawn.count() > 0);
    // Fitted: the whole picture in the window, one side touching its edges.
    const double ratio = photo->devicePixelRatioF();
    QVERIFY(qAbs(photo->Zoom() - std::min(photo->width() * ratio / 1600, photo->height() * ratio / 1200)) < 1e-9);
    // The decode is no finer than the fit needs.
    QVERIFY(photo->DecodedScale() < 8);
    QVERIFY(photo->grab().toImage().pixelColor(photo->width() / 2, photo->height() / 2) != QColor(Qt::black));

    // Return and Space on the focused picture open it too.
    photo->close();
    QTRY_VERIFY(photos.tek->Photo() == nullptr);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        a->Image->setFocus();
        QTest::keyClick(a->Image, key);
        QVERIFY(photos.tek->Photo() != nullptr);
        photos.tek->Photo()->close();
        QTRY_VERIFY(photos.tek->Photo() == nullptr);
    }
}

void tst_PhotoWindow::keysZoomPanWalkAndClose()
{
    Photos photos;
    photos.tek->OpenPhoto(0);
    PhotoWindow* photo = photos.tek->Photo();
    QVERIFY(photo != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(photo));
    const double fit = photo->Zoom();

    QTest::keyClick(photo, Qt::Key_Plus);
    QVERIFY(!photo->IsFitted());
    QVERIFY(qAbs(photo->Zoom() - fit * 1.25) < 1e-9);
    QTest::keyClick(photo, Qt::Key_Minus);
    QVERIFY(qAbs(photo->Zoom() - fit) < 1e-9);

    // 1:1 needs the full-size decode, which follows.
    QTest::keyClick(photo, Qt::Key_1);
    QCOMPARE(photo->Zoom(), 1.0);
    QTRY_COMPARE(photo->DecodedScale(), 8);
    // Larger than the window: a drag pans it, as far as its edges.
    const QPointF before = photo->Offset();
    const QPoint centre = photo->rect().center();
    QTest::mousePress(photo, Qt::LeftButton, {}, centre);
    QMouseEvent move(QEvent::MouseMove, QPointF(centre - QPoint(40, 30)), photo->mapToGlobal(QPointF(centre - QPoint(40, 30))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(photo, &move);
    QTest::mouseRelease(photo, Qt::LeftButton, {}, centre - QPoint(40, 30));
    QCOMPARE(photo->Offset(), before - QPointF(40, 30));
    for (int drag = 0; drag < 100; ++drag) {
        QTest::mousePress(photo, Qt::LeftButton, {}, centre);
        QMouseEvent far(QEvent::MouseMove, QPointF(centre + QPoint(300, 300)), photo->mapToGlobal(QPointF(centre + QPoint(300, 300))),
                        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(photo, &far);
        QTest::mouseRelease(photo, Qt::LeftButton, {}, centre + QPoint(300, 300));
    }
    QCOMPARE(photo->Offset(), QPointF(0, 0)); // the top-left corner, no further

    // The wheel zooms about the pointer; 0 fits again.
    QWheelEvent wheel(QPointF(10, 10), photo->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(photo, &wheel);
    QVERIFY(qAbs(photo->Zoom() - 1.25) < 1e-9);
    QTest::keyClick(photo, Qt::Key_0);
    QVERIFY(photo->IsFitted());
    QVERIFY(qAbs(photo->Zoom() - fit) < 1e-9);

    // Right skips B, which has no picture, to C; Left goes back; at the
    // category's ends nothing changes.
    QTest::keyClick(photo, Qt::Key_Right);
    QCOMPARE(photo->PicturePath(), photos.tek->Model.At(2).picture.path);
    QVERIFY(photo->IsFitted());
    QTest::keyClick(photo, Qt::Key_Right);
    QCOMPARE(photo->PicturePath(), photos.tek->Model.At(2).picture.path);
    QTest::keyClick(photo, Qt::Key_Left);
    QCOMPARE(photo->PicturePath(), photos.tek->Model.At(0).picture.path);

    QTest::keyClick(photo, Qt::Key_Escape);
    QTRY_VERIFY(photos.tek->Photo() == nullptr);
}

QTEST_MAIN(tst_PhotoWindow)
#include "tst_PhotoWindow.moc"
