// The integration log row that says EcoTrace was called is never lost while the registration it
// belongs to survives. A child process does what the confirmation does (a transaction that reads the
// integration registry of ZELTA_MAT, the registration row, the log row) and is killed at a chosen
// point; the parent then opens the database as the next run would and looks at both.
#include "data/ConsultaAvulsa.h"
#include "data/Erro.h"
#include "data/Transacao.h"
#include "tests/suporte/BancoTeste.h"
#include "tests/suporte/LogIntegracaoTeste.h"
#include "tests/suporte/VfsFalhas.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace {

const char *const VariavelPonto = "ZELTA_LOG_FILHO_PONTO";
const char *const VariavelBanco = "ZELTA_LOG_FILHO_BANCO";

// SQLite in rollback-journal mode commits a transaction that wrote one file the moment that file's
// journal is deleted: a VFS wrapped around the system's one ends the process right there.
sqlite3_vfs *VfsBase = nullptr;
sqlite3_vfs VfsMata;
std::string JournalFatal;

int apagaEMorre(sqlite3_vfs *, const char *nome, int sincroniza)
{
    const int rc = VfsBase->xDelete(VfsBase, nome, sincroniza);
    if (!JournalFatal.empty() && std::string(nome).ends_with(JournalFatal))
        ::kill(::getpid(), SIGKILL);
    return rc;
}

void instalaVfsFatal()
{
    VfsBase = sqlite3_vfs_find(nullptr);
    VfsMata = *VfsBase;
    VfsMata.zName = "zelta-morte-no-commit";
    VfsMata.xDelete = apagaEMorre;
    sqlite3_vfs_register(&VfsMata, 1);
}

// The child: registration and log in one transaction, as the confirmation writes them, then death.
[[noreturn]] void filho(const QString &ponto, const QString &servidor)
{
    try {
        if (ponto == QLatin1String("no-commit"))
            instalaVfsFatal();
        TGlobal_Library lib;
        lib.DBXConnection().Database = servidor;
        lib.DBXConnection().Params.insert(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
        lib.conecta();
        TTransacao t(lib);
        {
            // the confirmation reads the integration registry inside its transaction
            TConsultaAvulsa q(lib);
            q.sql(QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_RECURSO"));
            q.abre();
        }
        TBancoTeste::executa(lib, QStringLiteral("INSERT INTO ZELTA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, "
                                                 "NUMERO_BRINCO) VALUES (987654, 'morte')"));
        GravaLogIntegracao(lib, QStringLiteral("morte ") + ponto);
        if (ponto == QLatin1String("apos-log"))
            ::kill(::getpid(), SIGKILL);
        if (ponto == QLatin1String("no-commit"))
            JournalFatal = "zelta_pec.db-journal";
        t.confirma();
        ::kill(::getpid(), SIGKILL);
    } catch (const std::exception &e) {
        fprintf(stderr, "filho: %s\n", e.what());
    }
    ::_exit(3);
}

} // namespace

class TstLogIntegracao : public QObject
{
    Q_OBJECT

    static qint64 conta(TGlobal_Library &lib, const QString &sql, const QString &id = QString())
    {
        TConsultaAvulsa q(lib);
        q.sql(sql);
        if (!id.isEmpty())
            q.param(QStringLiteral("i"), id);
        q.abre();
        return q.campo(0).comoInteiro();
    }

private Q_SLOTS:
    void initTestCase()
    {
        VfsFalhas::instala();
        if (TBancoTeste::semServidor())
            QSKIP("sem servidor PostgreSQL de teste");
    }

    void morteDoProcesso_data()
    {
        QTest::addColumn<QString>("ponto");
        QTest::addColumn<bool>("registrado");
        // the log row is written before the registration commits: it is there whatever happens next
        QTest::newRow("killed after the log row, before the commit") << "apos-log" << false;
        QTest::newRow("killed the moment the registration commits") << "no-commit" << true;
        QTest::newRow("killed right after the commit") << "apos-commit" << true;
    }
    void morteDoProcesso()
    {
        QFETCH(QString, ponto);
        QFETCH(bool, registrado);
        TBancoTeste banco(true);
        if (banco.postgres() && ponto == QLatin1String("no-commit"))
            QSKIP("o servidor confirma a transação sozinho: não há instante a interromper no cliente");

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(VariavelPonto), ponto);
        env.insert(QString::fromLatin1(VariavelBanco), banco.serverName());
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitStatus() == QProcess::CrashExit, p.readAllStandardError().constData());

        // the next run opens the database
        auto lib = banco.conecta();
        QCOMPARE(conta(*lib, QStringLiteral("SELECT COUNT(*) FROM ZELTA_PEC.REGISTRO_ABATE "
                                            "WHERE ID_REGISTRO_ABATE = 987654")),
                 registrado ? 1 : 0);
        QCOMPARE(
            conta(*lib,
                  QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = :i"),
                  QStringLiteral("morte ") + ponto),
            1);
        // and the row is whole
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("SELECT SITUACAO, JSON_ENVIO, MENSAGEM_RETORNO, DATA_HORA FROM "
                             "ZELTA_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = :i"));
        q.param(QStringLiteral("i"), QStringLiteral("morte ") + ponto);
        q.abre();
        QCOMPARE(q.campo(0).comoTexto(), QStringLiteral("Executada"));
        QCOMPARE(q.campo(1).comoTexto(), QStringLiteral("{}"));
        QCOMPARE(q.campo(2).comoTexto(), QStringLiteral("ok"));
        QCOMPARE(q.campo(3).comoDataHora(), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));

        // a second connection moves nothing again
        auto outra = banco.conecta();
        QCOMPARE(
            conta(*outra,
                  QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = :i"),
                  QStringLiteral("morte ") + ponto),
            1);
    }

    // A row that cannot be kept in the pending file while the caller's transaction holds ZELTA_MAT
    // (no other connection can write the log before that transaction ends) fails the routine: the
    // caller (a registration EcoTrace was told of) must not commit without it.
    void semArquivoDePendentesORegistroFalha_data()
    {
        QTest::addColumn<QString>("causa");
        QTest::addColumn<QString>("trecho");
        QTest::newRow("pending file read-only") << "somente-leitura"
                                                << "readonly";
        QTest::newRow("disk full") << "disco-cheio"
                                   << "full";
        QTest::newRow("I/O error at the sync") << "sincronia"
                                               << "I/O";
        QTest::newRow("damaged pending file") << "corrompido"
                                              << "not a database";
        QTest::newRow("pending file held by another process") << "travado"
                                                              << "locked";
    }
    void semArquivoDePendentesORegistroFalha()
    {
        if (TBancoTeste::motor() != QLatin1String("sqlite"))
            QSKIP("o arquivo de pendentes é do SQLite");
        QFETCH(QString, causa);
        QFETCH(QString, trecho);
        TBancoTeste banco(true);
        auto lib = banco.conecta();
        const QString pasta = banco.serverName().mid(banco.serverName().indexOf(QLatin1Char(':')) + 1);
        const QString pendentes = pasta + QStringLiteral("/integracao_log_pendente.db");
        const qint64 antes = conta(*lib, QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG"));
        sqlite3 *outro = nullptr;
        if (causa == QLatin1String("corrompido")) {
            QFile f(pendentes);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, 'x'));
        } else if (causa == QLatin1String("travado")) {
            QCOMPARE(sqlite3_open(pendentes.toUtf8().constData(), &outro), SQLITE_OK);
            QCOMPARE(sqlite3_exec(outro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        } else {
            VfsFalhas::TPlano plano;
            plano.trecho = "integracao_log_pendente.db";
            plano.persistente = true;
            if (causa == QLatin1String("somente-leitura")) {
                // a file that exists, without write permission
                QFile f(pendentes);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.close();
                plano.operacoes = VfsFalhas::Abertura;
                plano.efeito = VfsFalhas::Efeito::SomenteLeitura;
            } else if (causa == QLatin1String("disco-cheio")) {
                plano.operacoes = VfsFalhas::Escrita;
                plano.efeito = VfsFalhas::Efeito::DiscoCheio;
            } else {
                plano.operacoes = VfsFalhas::Sincronia;
            }
            VfsFalhas::arma(plano);
        }
        QString erro;
        {
            TTransacao t(*lib);
            QVERIFY(conta(*lib, QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_RECURSO")) > 0);
            try {
                GravaLogIntegracao(*lib, QStringLiteral("sem pendente"));
            } catch (const EErro &e) {
                erro = e.mensagem();
            }
            t.desfaz();
        }
        VfsFalhas::desarma();
        if (outro) {
            sqlite3_exec(outro, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(outro);
        }
        QVERIFY2(erro.contains(QStringLiteral("o log não pôde ser guardado")), qPrintable(erro));
        QVERIFY2(erro.contains(trecho, Qt::CaseInsensitive), qPrintable(erro));
        QCOMPARE(conta(*lib, QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG")), antes);

        // once the file is writable again, the next row is kept and moves
        if (causa == QLatin1String("corrompido"))
            QVERIFY(QFile::remove(pendentes));
        {
            TTransacao t(*lib);
            QVERIFY(conta(*lib, QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_RECURSO")) > 0);
            GravaLogIntegracao(*lib, QStringLiteral("de novo"));
            t.confirma();
        }
        QCOMPARE(conta(*lib, QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG")), antes + 1);
    }

    // Rows kept while the transaction runs reach the log in the order they were written, once each,
    // whether the transaction commits or rolls back.
    void ordemEUnicidade_data()
    {
        QTest::addColumn<bool>("confirma");
        QTest::newRow("committed") << true;
        QTest::newRow("rolled back") << false;
    }
    void ordemEUnicidade()
    {
        QFETCH(bool, confirma);
        TBancoTeste banco(true);
        auto lib = banco.conecta();
        const qint64 antes = conta(*lib, QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG"));
        {
            TTransacao t(*lib);
            QCOMPARE(conta(*lib, QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_RECURSO")) > 0,
                     true);
            for (int i = 1; i <= 3; ++i)
                GravaLogIntegracao(*lib, QStringLiteral("ordem %1").arg(i));
            if (confirma)
                t.confirma();
            else
                t.desfaz();
        }
        QCOMPARE(conta(*lib, QStringLiteral("SELECT COUNT(*) FROM ZELTA_MAT.INTEGRACAO_LOG")), antes + 3);
        TConsultaAvulsa q(*lib);
        q.sql(QStringLiteral("SELECT IDENTIFICADOR FROM ZELTA_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR LIKE "
                             "'ordem %' ORDER BY ID_INTEGRACAO_LOG"));
        q.abre();
        QStringList ordem;
        for (; !q.eof(); q.proximo())
            ordem << q.campo(0).comoTexto();
        QCOMPARE(ordem, (QStringList{"ordem 1", "ordem 2", "ordem 3"}));
    }
};

int main(int argc, char *argv[])
{
    const QByteArray ponto = qgetenv(VariavelPonto);
    if (!ponto.isEmpty()) {
        QCoreApplication app(argc, argv);
        filho(QString::fromLatin1(ponto), QString::fromLocal8Bit(qgetenv(VariavelBanco)));
    }
    QCoreApplication app(argc, argv);
    TstLogIntegracao t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "tst_log_integracao.moc"
