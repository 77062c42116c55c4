// The queue of the checkpoint's inputs: an input that arrives while another is being handled waits
// for it and runs after it, in arrival order; a failure ends only its own input; readings beyond the
// bound are dropped and counted once.
#include "checkpoint/U_FilaEntradas.h"
#include "data/Erro.h"

#include <QTest>

class TstFilaEntradas : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // what runs, in what order, when inputs arrive inside one another
    void ordemDeChegada_data()
    {
        QTest::addColumn<int>("aninhadas");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("none") << 0 << "A+ A-";
        QTest::newRow("two inside the first") << 2 << "A+ A- B1+ B1- B2+ B2-";
        QTest::newRow("one inside, one inside that") << -1 << "A+ A- B+ B- C+ C- D+ D-";
    }
    void ordemDeChegada()
    {
        QFETCH(int, aninhadas);
        QFETCH(QString, esperado);
        QStringList ordem;
        TFilaEntradas fila([](std::exception_ptr) { QFAIL("nenhuma entrada falha aqui"); }, [](int) {});
        fila.executa([&] {
            ordem << QStringLiteral("A+");
            QVERIFY(fila.ocupada());
            if (aninhadas > 0) {
                for (int i = 1; i <= aninhadas; ++i)
                    fila.executa([&ordem, i] {
                        ordem << QStringLiteral("B%1+").arg(i) << QStringLiteral("B%1-").arg(i);
                    });
            } else if (aninhadas < 0) {
                fila.executa([&] {
                    ordem << QStringLiteral("B+");
                    // an input arriving while a queued one runs goes after everything already waiting
                    fila.executa([&] { ordem << QStringLiteral("D+") << QStringLiteral("D-"); });
                    ordem << QStringLiteral("B-");
                });
                fila.executa([&] { ordem << QStringLiteral("C+") << QStringLiteral("C-"); });
            }
            ordem << QStringLiteral("A-");
        });
        QCOMPARE(ordem.join(QLatin1Char(' ')), esperado);
        QVERIFY(!fila.ocupada());
        QCOMPARE(fila.pendentes(), 0);
    }

    // a failing input is reported once it ended; the inputs waiting behind it still run
    void falhaNaoInterrompeAsOutras()
    {
        QStringList erros, ordem;
        TFilaEntradas fila(
            [&](std::exception_ptr e) {
                try {
                    std::rethrow_exception(e);
                } catch (const EErro &erro) {
                    erros << erro.mensagem();
                }
            },
            [](int) {});
        fila.executa([&] {
            fila.executa([&] {
                ordem << QStringLiteral("B");
                throw EErro(QStringLiteral("falha de B"));
            });
            fila.executa([&] { ordem << QStringLiteral("C"); });
            throw EErro(QStringLiteral("falha de A"));
        });
        QCOMPARE(ordem, QStringList({QStringLiteral("B"), QStringLiteral("C")}));
        QCOMPARE(erros, QStringList({QStringLiteral("falha de A"), QStringLiteral("falha de B")}));
        QVERIFY(!fila.ocupada());
    }

    // a flood of readings during one input: the bound holds, the excess is counted once, keys and
    // other inputs are never dropped
    void limiteDeLeituras()
    {
        int lidas = 0, outras = 0, avisos = 0, descartadas = 0;
        TFilaEntradas fila([](std::exception_ptr) {},
                           [&](int n) {
                               ++avisos;
                               descartadas = n;
                           });
        const int excesso = 10;
        fila.executa([&] {
            for (int i = 0; i < TFilaEntradas::MaximoLeiturasPendentes + excesso; ++i) {
                fila.executa([&] { ++lidas; }, TFilaEntradas::TTipo::Leitura);
                fila.executa([&] { ++outras; });
            }
        });
        QCOMPARE(lidas, TFilaEntradas::MaximoLeiturasPendentes);
        QCOMPARE(outras, TFilaEntradas::MaximoLeiturasPendentes + excesso);
        QCOMPARE(avisos, 1);
        QCOMPARE(descartadas, excesso);
        // the bound is for what waits: afterwards readings run again
        QVERIFY(fila.executa([&] { ++lidas; }, TFilaEntradas::TTipo::Leitura));
        QCOMPARE(lidas, TFilaEntradas::MaximoLeiturasPendentes + 1);
    }
};

QTEST_GUILESS_MAIN(TstFilaEntradas)
#include "tst_fila_entradas.moc"
