#pragma once

// The confirmation's scene on the demo day with a recording screen: company 1 identifies animals by
// label (badge point 1, mode "E"), so a confirmed animal gets its label on the printer port (LPT1, a
// file here). The EcoTrace integration is registered in the demo day; each scene points it at the
// stand-in service, at a port nobody listens on, or removes it.

#include "checkpoint/U_PontoControleLogica.h"
#include "data/ConsultaAvulsa.h"
#include "tests/etiquetas/Portas.h"
#include "tests/suporte/AjustesLogica.h"
#include "tests/suporte/BancoTeste.h"
#include "tests/suporte/TelaGravadora.h"

#include "data/Dialeto.h"
#include "data/Erro.h"

#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>

namespace {
// D.I.A.s of lot 101 not registered yet
const QString Dia14 = QStringLiteral("10550004821062");        // M, 33 months, Angus
const QString Dia16Femea = QStringLiteral("0105500004821130"); // F, 18 months, Nelore

struct TCena
{
    TBancoTeste banco;
    std::unique_ptr<TGlobal_Library> lib;
    TPortasTeste portas;
    TTelaGravadora tela;
    std::unique_ptr<TPontoControleLogica> logica;

    // ecotrace: the base URL of the integration, empty to remove it
    explicit TCena(const QString &ecotrace, const QString &fixture = QString()) : banco(true)
    {
        prepara(ecotrace, fixture);
    }
    // on a database another process of the test made
    TCena(const QString &servidor, const QString &ecotrace, const QString &fixture) : banco(servidor)
    {
        prepara(ecotrace, fixture);
    }
    void prepara(const QString &ecotrace, const QString &fixture)
    {
        lib = banco.conecta(QStringLiteral("1"));
        if (ecotrace.isEmpty())
            executa(QStringLiteral(
                "DELETE FROM ZELTA_MAT.INTEGRACAO_RECURSO; DELETE FROM ZELTA_MAT.INTEGRACAO_API"));
        else
            executa(QStringLiteral("UPDATE ZELTA_MAT.INTEGRACAO_API SET URL = '%1'").arg(ecotrace));
        if (!fixture.isEmpty())
            executa(fixture);
        logica = std::make_unique<TPontoControleLogica>(tela);
        logica->FormCreate();
        logica->FormShow();
        ajuste::parametros(*logica, [&](TParametros &pa) { pa.portaImpressora = QStringLiteral("LPT1"); });
    }
    void executa(const QString &sql) const { TBancoTeste::executa(*lib, sql); }
    TValor valor(const QString &sql) const
    {
        TConsultaAvulsa q(*lib);
        q.sql(sql);
        q.abre();
        return q.eof() ? TValor::Nulo() : q.campo(0);
    }
    int conta(const QString &sql) const { return int(valor(sql).comoNumero()); }

    // the ear tag read, then what this company demands at confirmation: the genre and the stamp
    void animalCompleto(const QString &brinco)
    {
        logica->ProcessaCodigo(brinco);
        QVERIFY2(logica->operacao().leuBrinco, qPrintable(tela.texto(QStringLiteral("lblMensagem"))));
        // a genre of the list the screen offers for this animal, with its weighing classification
        TValor genero;
        for (const TLinha &g : tela.lista(QStringLiteral("DBLkGenero"))) {
            const TValor id = g.value(QStringLiteral("ID_ESPECIE_GADO"));
            if (conta(
                    QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.CLASSIFICACAO_PESAGEM C "
                                   "JOIN ZELTA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO "
                                   "WHERE C.CODIGO_EMPRESA = 1 AND C.ID_ESPECIE_GADO = %1 AND E.SEXO = '%2'")
                        .arg(id.comoTexto(), logica->registro().sexo.value.comoTexto())) > 0) {
                genero = id;
                break;
            }
        }
        QVERIFY2(!genero.isVazio(), "nenhum gênero da lista serve ao animal");
        logica->ProcessaCodigo(QStringLiteral("G") + genero.comoTexto());
        QCOMPARE(logica->registro().especie.idEspecieGado, genero);
        ajuste::animal(*logica, [&](TAnimalAbate &an) { an.id_recebimento_gado = TValor(7101); });
    }
    // an animal without a usable D.I.A.: the operator gives what the document would
    void animalSemDia(const QString &codigo)
    {
        for (const QString &c :
             {codigo, QStringLiteral("S1"), QStringLiteral("I3"), QStringLiteral("R1"), QStringLiteral("G1")})
            logica->ProcessaCodigo(c);
        QVERIFY2(logica->operacao().leuBrinco, qPrintable(tela.texto(QStringLiteral("lblMensagem"))));
        ajuste::animal(*logica, [&](TAnimalAbate &an) { an.id_recebimento_gado = TValor(7101); });
    }
    double ultimoRegistro() const
    {
        return valor(QStringLiteral("SELECT MAX(ID_REGISTRO_ABATE) FROM ZELTA_PEC.REGISTRO_ABATE"))
            .comoNumero();
    }
    // the anomaly history of a registration, as "MOTIVO|PONTO|RESULTADO" in motive order
    QStringList historico(double id) const
    {
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("SELECT MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE, RESULTADO_CLASSIFICACAO "
                             "FROM ZELTA_PEC.HISTORICO_ANOMALIA WHERE ID_REGISTRO_ABATE = :id"));
        q.param(QStringLiteral("id"), id);
        q.abre();
        QStringList linhas;
        for (const TLinha &l : q.todasAsLinhas())
            linhas << QStringLiteral("%1|%2|%3")
                          .arg(l.value(QStringLiteral("MOTIVO_DESCLASSIFICACAO")).comoTexto(),
                               l.value(QStringLiteral("PONTO_CONTROLE")).comoTexto(),
                               l.value(QStringLiteral("RESULTADO_CLASSIFICACAO")).comoTexto());
        linhas.sort();
        return linhas;
    }
    TLinha registro(double id) const
    {
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("SELECT * FROM ZELTA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = :id"));
        q.param(QStringLiteral("id"), id);
        q.abre();
        const QList<TLinha> linhas = q.todasAsLinhas();
        return linhas.isEmpty() ? TLinha() : linhas.constFirst();
    }
    QString mensagens() const
    {
        return tela.texto(QStringLiteral("lblMensagem")) + QLatin1Char('|') +
               tela.texto(QStringLiteral("lblMensagemTecnica"));
    }
    int registrosHoje() const
    {
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.REGISTRO_ABATE WHERE DATA_ABATE = :d"));
        q.param(QStringLiteral("d"), TValor(logica->dataAbate()));
        q.abre();
        return int(q.campo(0).comoNumero());
    }
};
} // namespace

// Another station on a connection and a thread of its own: it runs its insert in a transaction, holds
// the transaction open a while (this station's own insert then waits for it), and commits.
class TOutraEstacao
{
public:
    TOutraEstacao(const QString &servidor, const QString &insert)
        : FThread([this, servidor, insert] { roda(servidor, insert); })
    {
    }
    ~TOutraEstacao()
    {
        if (FThread.joinable())
            FThread.join();
    }
    // its row is in, not committed yet
    bool inseriu()
    {
        QDeadlineTimer prazo(10000);
        while (FEstado == 0 && !prazo.hasExpired())
            QThread::msleep(20);
        return FEstado == 1;
    }
    // it committed
    bool confirmou()
    {
        FThread.join();
        return FEstado == 2;
    }
    QString erro;

private:
    void roda(const QString &servidor, const QString &insert)
    {
        const QString nome = QStringLiteral("outra_estacao");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
            try {
                TParametrosConexao p;
                p.Database = servidor;
                CriaDialeto(servidor)->abre(db, p);
                db.transaction();
                QSqlQuery q(db);
                if (!q.exec(insert))
                    throw EErro(q.lastError().text());
                FEstado = 1;
                QThread::msleep(1500);
                if (!db.commit())
                    throw EErro(db.lastError().text());
                FEstado = 2;
            } catch (const EErro &e) {
                erro = e.mensagem();
                FEstado = -1;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(nome);
    }
    std::atomic<int> FEstado{0}; // 1: its row is in, uncommitted; 2: committed; -1: failed
    std::thread FThread;
};
