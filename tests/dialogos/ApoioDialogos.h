#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// Watches the event loop until a modal window of type T is up (and, when nome is given, has that object
// name), then runs acao on it once. *visto tells whether it came; the test sets *encerrado once the
// window it waits for can no longer come.
struct TVigia
{
    std::shared_ptr<bool> visto = std::make_shared<bool>(false);
    std::shared_ptr<bool> encerrado = std::make_shared<bool>(false);
};

template <typename T> TVigia QuandoModal(std::function<void(T *)> acao, const QString &nome = QString())
{
    TVigia vigia;
    auto passo = std::make_shared<std::function<void()>>();
    *passo = [vigia, acao, nome, passo]() {
        if (*vigia.encerrado)
            return;
        auto *janela = qobject_cast<T *>(QApplication::activeModalWidget());
        if (janela && (nome.isEmpty() || janela->objectName() == nome)) {
            *vigia.visto = true;
            *vigia.encerrado = true;
            QApplication::setActiveWindow(janela);
            QPointer<QWidget> guarda(janela);
            acao(janela);
            // an action that stopped half-way (a failed check) must not leave the test hanging
            if (auto *dialogo = qobject_cast<QDialog *>(guarda.data()); dialogo && dialogo->isVisible())
                dialogo->reject();
            return;
        }
        QTimer::singleShot(5, *passo);
    };
    QTimer::singleShot(0, *passo);
    return vigia;
}

// Closes the next message box with its default button and keeps its text.
inline TVigia FechaCaixaMensagem(QString *texto)
{
    return QuandoModal<QMessageBox>([texto](QMessageBox *caixa) {
        *texto = caixa->text();
        caixa->accept();
    });
}

// Closes a message box that no test waits for (a failing test would otherwise hang in it) once it has
// stood for a while, and keeps its text for the test's cleanup to report.
class TSentinela : public QObject
{
public:
    QStringList inesperadas;

    TSentinela()
    {
        FRelogio.setInterval(200);
        QObject::connect(&FRelogio, &QTimer::timeout, this, [this] {
            auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!caixa || caixa != FUltima) {
                FUltima = caixa;
                FVezes = 0;
                return;
            }
            if (++FVezes >= 10) {
                inesperadas << caixa->text();
                caixa->reject();
            }
        });
        FRelogio.start();
    }

private:
    QTimer FRelogio;
    QPointer<QMessageBox> FUltima;
    int FVezes = 0;
};

// The rows inserted into ZELTA_VEN.ENTIDADE for the dialog tests: id, name, trade name, city, active.
inline const char *EntidadesTeste()
{
    return "INSERT INTO ZELTA_VEN.ENTIDADE (ID_ENTIDADE, NOME, NOME_FANTASIA, CIDADE, ATIVO) VALUES "
           "(1, 'JOSE CARLOS PEREIRA', NULL, 'CAMPO GRANDE', 1);\n"
           "INSERT INTO ZELTA_VEN.ENTIDADE (ID_ENTIDADE, NOME, NOME_FANTASIA, CIDADE, ATIVO) VALUES "
           "(2, 'AGROPECUARIA BOA VISTA LTDA', 'BOA VISTA', 'AQUIDAUANA', 1);\n"
           "INSERT INTO ZELTA_VEN.ENTIDADE (ID_ENTIDADE, NOME, NOME_FANTASIA, CIDADE, ATIVO) VALUES "
           "(3, 'MARIA APARECIDA DE SOUZA', NULL, 'BANDEIRANTES', 0);\n"
           "INSERT INTO ZELTA_VEN.ENTIDADE (ID_ENTIDADE, NOME, NOME_FANTASIA, CIDADE, ATIVO) VALUES "
           "(4, 'FAZENDAS REUNIDAS SANTA FE S/A', 'SANTA FE', 'CAMPO GRANDE', 1);\n"
           "INSERT INTO ZELTA_VEN.ENTIDADE (ID_ENTIDADE, NOME, NOME_FANTASIA, CIDADE, ATIVO) VALUES "
           "(5, 'O''BRIEN & FILHOS 100% NELORE', 'OBRIEN', 'TERENOS\\MS', 0);\n"
           "INSERT INTO ZELTA_VEN.ENTIDADE (ID_ENTIDADE, NOME, NOME_FANTASIA, CIDADE, ATIVO) VALUES "
           "(6, 'pecuaria minuscula ltda', 'MINUSCULA', 'CAMPO GRANDE', 1);\n";
}
