#pragma once

#include "support/TempWorkDir.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <fstream>
#include <string>

// A test of a desktop tool: a QApplication, a temporary working folder and
// the debug log kept line by line.
class ToolTest : public TempWorkDir
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "tools_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    void SetUp() override
    {
        TempWorkDir::SetUp();
        QLoggingCategory::setFilterRules("default.debug=true");
        logLines().clear();
        previous_ = qInstallMessageHandler(keepLine);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previous_);
        TempWorkDir::TearDown();
    }

    // Absolute path of a file in the working folder.
    QString path(const std::string& name) const
    {
        return QString::fromStdString(workDir() + "/" + name);
    }
    QString fixture(const std::string& name, const std::string& bytes)
    {
        std::ofstream(workDir() + "/" + name, std::ios::binary) << bytes;
        return path(name);
    }
    static QStringList& logLines()
    {
        static QStringList lines;
        return lines;
    }

private:
    static void keepLine(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        logLines() << text;
    }
    QtMessageHandler previous_ = nullptr;
};
