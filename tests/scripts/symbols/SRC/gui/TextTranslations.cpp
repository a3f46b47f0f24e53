// planted: firmware-file QTranslator::load
// planted: qt QTranslator
#include <QTranslator>

bool loadTranslations(QTranslator& translator, const QString& path)
{
    return translator.load(path);
}
