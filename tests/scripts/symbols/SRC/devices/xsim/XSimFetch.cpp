// planted: firmware-file QNetworkAccessManager
// planted: qt QNetworkAccessManager
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

QNetworkReply* fetchScenery(QNetworkAccessManager& network, const QString& path)
{
    return network.get(QNetworkRequest(QUrl::fromLocalFile(path)));
}
