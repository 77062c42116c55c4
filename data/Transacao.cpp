#include "data/Transacao.h"

#include "data/Erro.h"
#include "data/U_Global_Library.h"

#include <QSqlError>

namespace {
// the driver's reason; a driver that gives none (a connection dropped mid-commit) still gets one
QString motivo(const QSqlError &erro)
{
    const QString texto = erro.text().trimmed();
    return texto.isEmpty()
               ? QStringLiteral("o banco de dados não informou o motivo (a conexão pode ter sido perdida).")
               : texto;
}
} // namespace

TTransacao::TTransacao(TGlobal_Library &biblioteca) : FBiblioteca(biblioteca)
{
    QSqlDatabase db = FBiblioteca.banco();
    if (!db.transaction())
        throw EErro(QStringLiteral("Não foi possível iniciar a transação: ") + motivo(db.lastError()));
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
    // undone by the database after a failure someone let pass: nothing to commit, and it says why
    FBiblioteca.confereTransacao();
    QSqlDatabase db = FBiblioteca.banco();
    FAtiva = false;
    FBiblioteca.defineEmTransacao(false);
    if (!db.commit()) {
        const QString erro = motivo(db.lastError());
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
                    motivo(FBiblioteca.banco().lastError()));
}

void TTransacao::desfazAberta(TGlobal_Library &biblioteca)
{
    if (!biblioteca.emTransacao())
        return;
    biblioteca.defineEmTransacao(false);
    biblioteca.banco().rollback();
}
