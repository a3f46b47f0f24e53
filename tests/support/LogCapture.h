#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <mutex>
#include <string>
#include <vector>

// Collects the program's log lines while it lives (one capture at a time),
// debug lines too, even after a test turned them off.
class LogCapture
{
public:
    LogCapture()
    {
        QLoggingCategory::setFilterRules("default.debug=true");
        active() = this;
        previous_ = qInstallMessageHandler(&LogCapture::collect);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        active() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return lines_;
    }
    // The number of lines that start with the prefix.
    int count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& line : lines()) {
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        lines_.clear();
    }

private:
    static LogCapture*& active()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void collect(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        if (LogCapture* capture = active()) {
            std::lock_guard<std::mutex> guard(capture->mutex_);
            capture->lines_.push_back(text.toStdString());
        }
    }

    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    QtMessageHandler previous_ = nullptr;
};
