// A temporary home for the setup window's tests: HOME, the XDG folders and
// everything gio reads point into a fresh folder while it lives, and come
// back after, so no test touches the real desktop or a session bus.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <sys/stat.h>

class SetupTestHome {
public:
    SetupTestHome()
    {
        const QString root = dir_.path();
        home = root + "/home";
        Set("HOME", home);
        Set("XDG_DATA_HOME", home + "/.local/share");
        Set("XDG_CONFIG_HOME", home + "/.config");
        Set("XDG_CACHE_HOME", home + "/.cache");
        Set("XDG_DATA_DIRS", root + "/system/share");
        Set("XDG_CONFIG_DIRS", root + "/system/etc");
        Set("XDG_RUNTIME_DIR", root + "/run");
        Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + root + "/run/no-bus");
        Set("GIO_USE_VFS", "local");
        Set("DISPLAY", {});
        Set("WAYLAND_DISPLAY", {});
        for (const char* folder : {"/home", "/system/share", "/system/etc", "/run"})
            QDir().mkpath(root + folder);
        QFile::setPermissions(root + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ~SetupTestHome()
    {
        for (auto it = saved_.cbegin(); it != saved_.cend(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key().constData());
            else
                qputenv(it.key().constData(), it.value());
        }
    }
    SetupTestHome(const SetupTestHome&) = delete;
    SetupTestHome& operator=(const SetupTestHome&) = delete;

    QString Root() const { return dir_.path(); }

    // Writes bytes to path (below the home unless absolute), making folders.
    QString Put(const QString& path, const QByteArray& bytes, bool executable = false) const
    {
        const QString full = path.startsWith('/') ? path : home + "/" + path;
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        file.close();
        if (executable)
            ::chmod(QFile::encodeName(full).constData(), 0755);
        return full;
    }

    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void Set(const char* name, const QString& value)
    {
        if (!saved_.contains(name))
            saved_.insert(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }

    QString home;

private:
    QTemporaryDir dir_;
    QMap<QByteArray, QByteArray> saved_;
};
