#pragma once

#include "data/Valor.h"

#include <QDate>
#include <QString>
#include <memory>

// The registration's part: the row of the slaughter registration, its anomaly history rows and
// whether a slaughter sequence is taken on the date. It takes what it needs and writes or answers;
// it knows nothing of the screen or of the animal being registered. It opens no transaction: its
// statements run inside the one the caller holds. They are prepared on first use and kept for the
// life of the screen.
class TGravacaoRegistro
{
public:
    TGravacaoRegistro();
    ~TGravacaoRegistro();
    TGravacaoRegistro(const TGravacaoRegistro &) = delete;
    TGravacaoRegistro &operator=(const TGravacaoRegistro &) = delete;

    // the id of a new registration, from its sequence
    TValor novoIdRegistro();

    // The registration's row, one value per column. The id, the date, the company, the badge and
    // the manual flag are bound as given; any other column never assigned a value goes as Null.
    struct TLinhaRegistro
    {
        TValor idRegistroAbate;
        QDate dataAbate;
        int codigoEmpresa = 0;
        QString cracha;
        TValor numeroBrinco, idDia, idLoteAbate, sequenciaAbate, sexo, idIdade, idadeMeses, idRaca,
            resultadoClassificacao;
        int manual = 0;
        TValor idLinhaAbate, idEspecie, idRecebimentoGado, tagRFID, idTipificacao, idQualidade;
    };
    // inserts the row; a key of the day that refuses it raises the database's error
    void insereRegistro(const TLinhaRegistro &linha);

    // One anomaly history row of the registration, with an id of its own from the sequence; a row
    // of the same motive and point (a point never given counts as "CAL") is not written twice. The
    // point is "CAL" when empty.
    void gravaAnomalia(const TValor &idRegistroAbate, const QString &motivo, const QString &resultado,
                       const QString &ponto = QString());

    // the slaughter sequence is taken on the date by the company
    bool sequenciaOcupada(const QDate &dataAbate, int codigoEmpresa, const TValor &sequenciaAbate);

private:
    struct TConsultas;
    std::unique_ptr<TConsultas> FConsultas;
    TConsultas &consultas();
};
