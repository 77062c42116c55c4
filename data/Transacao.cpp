#include "data/Transacao.h"

#include "data/Erro.h"
#include "data/U_Global_Library.h"

#include <QSqlError>

TTransacao::TTransacao(TGlobal_Library &biblioteca) : FBiblioteca(biblioteca)
{
    QSqlDatabase db = FBiblioteca.banco();
    if (!db.transaction())
        throw EErro(QStringLiteral("Não foi possível iniciar a transação: ") + db.lastError().text());
    FAtiva = true;
    FBiblioteca.defineEmTransacao(true);
}

TTransacao::~TTransacao()
{
    if (!FAtiva)
        return;
    FBiblioteca.defineEmTransacao(false);
    // a destructor must not throw: with the connection already gone there is nothing to undo here
    try {
        FBiblioteca.banco().rollback();
    } catch (...) {
    }
}

void TTransacao::confirma()
{
    QSqlDatabase db = FBiblioteca.banco();
    FAtiva = false;
    FBiblioteca.defineEmTransacao(false);
    if (!db.commit()) {
        const QString erro = db.lastError().text();
        db.rollback();
        throw EErro(QStringLiteral("Não foi possível confirmar a transação: ") + erro);
    }
}

void TTransacao::desfaz()
{
    if (!FAtiva)
        return;
    FAtiva = false;
    FBiblioteca.defineEmTransacao(false);
    if (!FBiblioteca.banco().rollback())
        throw EErro(QStringLiteral("Não foi possível desfazer a transação: ") +
                    FBiblioteca.banco().lastError().text());
}

void TTransacao::desfazAberta(TGlobal_Library &biblioteca)
{
    if (!biblioteca.emTransacao())
        return;
    biblioteca.defineEmTransacao(false);
    biblioteca.banco().rollback();
}
