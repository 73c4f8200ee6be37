// The two programs on the Windows desktop itself: the association the setup
// window writes in the registry, the shell links of its two shortcut
// buttons read back through the shell, and the viewer on the sample catalog.
// Everything happens in the scratch Wine prefix the test script makes, so the
// suite runs only under Wine.
#include "Operations.h"
#include "tabs/PageControl.h"
#include "window/Main.h"
#include "Unitpds.h"
#include "UnderWine.h"

#include "catalog/Errors.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "ui/ErrorReport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QtTest>

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace {

QString Text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// A Unix path as Wine shows it: the root is drive Z:.
QString FromUnix(const char* path)
{
    return QDir::toNativeSeparators(QStringLiteral("Z:") + QString::fromUtf8(path));
}

// A program id of another program in HKEY_LOCAL_MACHINE\Software\Classes,
// made the type's handler there; removed again by the destructor.
class MachineAssociation {
public:
    MachineAssociation()
    {
        Set(L"Software\\Classes\\.Tek", L"Other.1");
        Set(L"Software\\Classes\\Other.1\\shell\\open\\command", L"\"C:\\windows\\notepad.exe\" \"%1\"");
    }
    ~MachineAssociation()
    {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\.Tek");
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\Other.1");
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\.Tek");
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\Other.1");
    }
    MachineAssociation(const MachineAssociation&) = delete;
    MachineAssociation& operator=(const MachineAssociation&) = delete;

private:
    static void Set(const wchar_t* key, const std::wstring& value)
    {
        HKEY handle = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr)
            != ERROR_SUCCESS)
            return;
        RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(handle);
    }
};

QString RegistryText(const QString& key, const QString& name)
{
    wchar_t data[1024] = {};
    DWORD size = sizeof data;
    const std::wstring subKey = (QStringLiteral("Software\\Classes\\") + key).toStdWString();
    const std::wstring value = name.toStdWString();
    if (RegGetValueW(HKEY_CURRENT_USER, subKey.c_str(), name.isEmpty() ? nullptr : value.c_str(), RRF_RT_REG_SZ,
                     nullptr, data, &size)
        != ERROR_SUCCESS)
        return QStringLiteral("<missing>");
    return QString::fromWCharArray(data);
}

struct LinkFields {
    QString path, arguments, workingDirectory, description, iconFile;
    int iconIndex = -1;
};

LinkFields ReadLink(const QString& file)
{
    LinkFields fields;
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return fields;
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
        if (SUCCEEDED(persist->Load(file.toStdWString().c_str(), STGM_READ))) {
            wchar_t text[1024];
            if (SUCCEEDED(link->GetPath(text, 1024, nullptr, SLGP_RAWPATH)))
                fields.path = QString::fromWCharArray(text);
            if (SUCCEEDED(link->GetArguments(text, 1024)))
                fields.arguments = QString::fromWCharArray(text);
            if (SUCCEEDED(link->GetWorkingDirectory(text, 1024)))
                fields.workingDirectory = QString::fromWCharArray(text);
            if (SUCCEEDED(link->GetDescription(text, 1024)))
                fields.description = QString::fromWCharArray(text);
            int index = -1;
            if (SUCCEEDED(link->GetIconLocation(text, 1024, &index))) {
                fields.iconFile = QString::fromWCharArray(text);
                fields.iconIndex = index;
            }
        }
        persist->Release();
    }
    link->Release();
    return fields;
}

} // namespace

class TestWindowsDesktop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void associationInTheUsersClasses();
    void shortcutsOnTheDesktopAndInTheStartMenu();
    void viewerOpensTheSampleCatalog();

private:
    QString catalogs_; // Documents\Tektronix, where the setup window starts
    QStringList reports_;
};

void TestWindowsDesktop::initTestCase()
{
    if (!testsupport::UnderWine())
        QSKIP(testsupport::kNeedsWine);
    QVERIFY(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    catalogs_ = Text(platform::JoinPath(platform::DocumentsFolder(), "Tektronix"));
    QVERIFY(!platform::DocumentsFolder().empty());
    // Two catalogs below the start folder, one in a folder with a blank.
    for (const auto& [folder, title] : {std::pair{"Scopes", "Scope Plug-ins"}, std::pair{"My Amps", "Amplifiers"}}) {
        const QString path = catalogs_ + QLatin1Char('\\') + QLatin1String(folder);
        QVERIFY(QDir().mkpath(path));
        QFile list(path + QStringLiteral("\\List.Tek"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(QByteArray("Page,P\r\nTab,7A26\r\nTitle,\"") + title + "\"\r\n");
    }
}

void TestWindowsDesktop::cleanupTestCase()
{
    if (!testsupport::UnderWine())
        return;
    QDir(catalogs_).removeRecursively();
    CoUninitialize();
}

void TestWindowsDesktop::init()
{
    reports_.clear();
    ui::SetErrorSink([this](const std::string&, const std::string& text, const std::string&) {
        reports_ << Text(text);
    });
}

void TestWindowsDesktop::cleanup()
{
    ui::SetErrorSink({});
}

void TestWindowsDesktop::associationInTheUsersClasses()
{
    QStringList notices;
    const auto shown = setup::AssociationNotTaken;
    setup::AssociationNotTaken = [&](const std::string& text) { notices << Text(text); };
    TpdsForm form;
    form.Edit1->setText(QStringLiteral("C:\\Program Files\\Plugdex\\Plugdex.exe"));
    form.Edit2->setText(QStringLiteral("C:\\windows\\notepad.exe"));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(reports_, QStringList());
    // Wine does not merge the user's classes into HKEY_CLASSES_ROOT, so the
    // shell names no program for .Tek: unknown, and nothing is said.
    QCOMPARE(notices, QStringList());
    QCOMPARE(RegistryText(".Tek", {}), QStringLiteral("Plugdex.1"));
    DWORD type = REG_SZ;
    QCOMPARE(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Classes\\.Tek\\OpenWithProgids", L"Plugdex.1", RRF_RT_ANY,
                          &type, nullptr, nullptr),
             LONG(ERROR_SUCCESS));
    QCOMPARE(type, DWORD(REG_NONE));
    QCOMPARE(RegistryText("Plugdex.1", {}), QStringLiteral("Plugdex Component List"));
    QCOMPARE(RegistryText("Plugdex.1\\DefaultIcon", {}), QStringLiteral("C:\\Program Files\\Plugdex\\Plugdex.exe,0"));
    QCOMPARE(RegistryText("Plugdex.1\\shell\\Open\\command", {}),
             QStringLiteral("\"C:\\Program Files\\Plugdex\\Plugdex.exe\" \"%1\""));
    QCOMPARE(RegistryText("Plugdex.1\\shell\\Edit\\command", {}), QStringLiteral("\"C:\\windows\\notepad.exe\" \"%1\""));

    // Another program the shell prefers, as after the user's "Always use
    // this app": said once, with how to choose Plugdex instead.
    {
        const MachineAssociation other;
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    }
    QCOMPARE(reports_, QStringList());
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices[0].contains(QStringLiteral("notepad.exe"), Qt::CaseInsensitive), qPrintable(notices[0]));
    QVERIFY2(notices[0].contains(QStringLiteral("Choose another app")), qPrintable(notices[0]));
    setup::AssociationNotTaken = shown;
}

// Both buttons make a link per ticked list, with the properties the shell
// reads back. A copy of each goes to PLUGDEX_LNK_OUT, where lnkinfo reads them
// too (tests/windows/LnkInfo.sh).
void TestWindowsDesktop::shortcutsOnTheDesktopAndInTheStartMenu()
{
    TpdsForm form;
    // A tool window would be left out of the taskbar and Alt+Tab.
    QCOMPARE(form.windowType(), Qt::Dialog);
    QCOMPARE(form.ListView1->rowCount(), 2);
    const QString viewer = QStringLiteral("C:\\Program Files\\Plugdex\\Plugdex.exe");
    form.Edit1->setText(viewer);
    QTest::mouseClick(form.Button5, Qt::LeftButton);
    QTest::mouseClick(form.Button6, Qt::LeftButton);
    QCOMPARE(reports_, QStringList());

    const QString desktop = Text(TpdsForm::DesktopFolder());
    const QString menu = Text(TpdsForm::StartMenuFolder()) + QStringLiteral("Tektronix\\");
    QVERIFY(menu.contains(QStringLiteral("\\Start Menu\\Programs\\Tektronix\\")));
    const QString out = FromUnix(qgetenv("PLUGDEX_LNK_OUT").constData());
    QVERIFY(QDir().mkpath(out));
    for (const auto& [folder, title] : {std::pair{"Scopes", "Scope Plug-ins"}, std::pair{"My Amps", "Amplifiers"}}) {
        const QString catalog = catalogs_ + QLatin1Char('\\') + QLatin1String(folder);
        for (const QString& place : {desktop, menu}) {
            const QString file = place + QLatin1String(title) + QStringLiteral(".lnk");
            const LinkFields link = ReadLink(file);
            // The shell keeps the target without the quotes it was given.
            QCOMPARE(link.path, viewer);
            QCOMPARE(link.arguments, QLatin1Char('"') + catalog + QStringLiteral("\\List.Tek\""));
            QCOMPARE(link.workingDirectory, QLatin1Char('"') + catalog + QLatin1Char('"'));
            QCOMPARE(link.description, QLatin1Char('"') + QLatin1String(title) + QLatin1Char('"'));
            QCOMPARE(link.iconFile, viewer);
            QCOMPARE(link.iconIndex, 0);
            const QString copy = out + QLatin1Char('\\') + (place == desktop ? "desktop-" : "menu-")
                + QString::fromLatin1(folder).replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral(".lnk");
            QFile::remove(copy);
            QVERIFY(QFile::copy(file, copy));
        }
    }
}

// The viewer on the sample catalog, by a Windows path: every page, and the
// title from the list.
void TestWindowsDesktop::viewerOpensTheSampleCatalog()
{
    const QString list = FromUnix(PLUGDEX_SAMPLE_CATALOG) + QStringLiteral("\\Plug-ins.Tek");
    TTek window(QStringList {list});
    QCOMPARE(reports_, QStringList());
    QCOMPARE(window.windowTitle(), QStringLiteral("Tektronix 7000 Plug-ins"));
    QVERIFY(window.Page->count() > 1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

QTEST_MAIN(TestWindowsDesktop)
#include "tst_WindowsDesktop.moc"
