#pragma once

#include "checkpoint/U_ElementosTela.h"
#include "data/Valor.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// The identification's part: what the database knows of an ear tag, a badge and an RFID identifier
// (the lot's D.I.A., a SISBOV short number, a registration already made, the pens' records). It
// takes what it needs and returns answers; it knows nothing of the screen or of the animal being
// registered. Its statements are prepared on first use and kept for the life of the screen.
class TIdentificacaoAnimal
{
public:
    TIdentificacaoAnimal();
    ~TIdentificacaoAnimal();
    TIdentificacaoAnimal(const TIdentificacaoAnimal &) = delete;
    TIdentificacaoAnimal &operator=(const TIdentificacaoAnimal &) = delete;

    // the lot's D.I.A. read as an ear tag (its whole number, or characters 10 to 15 of it)
    struct TDocumento
    {
        TValor idDIA, sexo, meses, idRaca, descricaoRaca;
    };
    // nullopt when the lot has no such D.I.A.; the months are whole months
    std::optional<TDocumento> diaDoLote(const QString &codigo, const TValor &idLoteAbate);

    // the age band the months fall in (its id and code); nullopt when none
    struct TFaixaDosMeses
    {
        TValor id, codigo;
    };
    std::optional<TFaixaDosMeses> faixaDosMeses(const TValor &meses);

    // A registration already made: by the D.I.A. on the slaughter date (in any lot), or by the ear
    // tag in the lot on that date (a code of the lot's destination never counts).
    struct TRegistroAnterior
    {
        TValor idRegistro, sequencia, sequenciaLote;
    };
    std::optional<TRegistroAnterior> registroDoDia(const QDate &dataAbate, const TValor &idDia);
    std::optional<TRegistroAnterior> registroDoBrincoNoLote(const QDate &dataAbate, const TValor &idLoteAbate,
                                                            const TValor &brinco);

    // the anomalies before slaughter of the D.I.A. (its GTA's and its own) that the destination
    // disqualifies for, one row each (MOTIVO, DESCRICAO, RESULTADO_CLASSIFICACAO)
    QList<TLinha> desclassificacoesPreAbate(const TValor &idLoteAbate, const TValor &idDia,
                                            const TValor &siglaDestino);

    // what the pens registered for the D.I.A. in the lot (SEXO, ID_IDADE, CODIGO_IDADE, ID_RACA): the
    // first record; nullopt when none
    std::optional<TLinha> curralDoAnimal(const QString &codigo, const TValor &idLoteAbate);

    // A SISBOV short number's D.I.A.s not registered yet: of any purchase order, the newest slaughter
    // date first, with how many share that date; else of the company's orders on the slaughter date,
    // with how many there are; else, among several, the one in the lot's pens.
    struct TNumeroCurto
    {
        QString numero;
        double quantidade = 0;
    };
    std::optional<TNumeroCurto> numeroCurtoNaDataMaisRecente(const QString &sisbov);
    std::optional<TNumeroCurto> numeroCurtoDaEmpresaNaData(const TValor &empresa, const QDate &dataAbate,
                                                           const QString &sisbov);
    std::optional<QString> numeroCurtoNoLote(const QString &sisbov, const TValor &idLoteAbate);

    // the badge used already on the slaughter date; the RFID identifier read already in the lot
    bool crachaUsadoNaData(const QString &cracha, const QDate &dataAbate);
    bool tagRFIDLidaNoLote(const TValor &idLoteAbate, const TValor &tag);

private:
    struct TConsultas;
    std::unique_ptr<TConsultas> FConsultas;
    TConsultas &consultas();
};
