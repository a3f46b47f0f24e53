// planted: wall-clock QTime::currentTime
// planted: qt QTime::currentTime
// planted: firmware-file syscall
// planted: process system
#include <QTime>
#include <cstdlib>
#include <sys/syscall.h>
#include <unistd.h>

int tickStamp()
{
    return QTime().currentTime().second() + int(syscall(SYS_time, nullptr));
}

int tickCommand(const char* command)
{
    return system(command);
}
