#pragma once

#include <QString>
#include <memory>

class TGlobal_Library;
class TConsulta;

// The registry of an outside API's resources: given an operation it returns the address of the
// resource that carries it and remembers the resource's key for the integration log. The query is
// built once, with the database, API name and API key given at construction.
class TFMXRecursosAPI
{
public:
    // named-database mode
    TFMXRecursosAPI(const QString &ADBNAME, const QString &ANomeAPI, int AIDAPI);
    // connection mode (the connection is not owned)
    TFMXRecursosAPI(TGlobal_Library *ASQLConnection, const QString &ANomeAPI, int AIDAPI);
    ~TFMXRecursosAPI();
    TFMXRecursosAPI(const TFMXRecursosAPI &) = delete;
    TFMXRecursosAPI &operator=(const TFMXRecursosAPI &) = delete;

    TGlobal_Library *SQLConnection() const { return FSQLConnection; }
    bool IsDBX() const { return FIsDBX; }
    const QString &DBNAME() const { return FDBNAME; }
    void setDBNAME(const QString &v) { FDBNAME = v; }
    const QString &NOMEAPI() const { return FNOMEAPI; }
    void setNOMEAPI(const QString &v) { FNOMEAPI = v; }
    int ULTIMOIDINTEGRACAO() const { return FULTIMOIDINTEGRACAO; }

    QString EnviaCorrelacionamentoAbate();
    QString EnviaClassificacaoAbate();
    QString SolicitaCodigoBarras();
    QString EscalaAbate();
    QString AtualizaPesoResgate();
    QString AtualizaPeso();
    QString CancelaPeso();
    QString CancelaPesoMorto();
    QString ConsultaSequencialIA();

    // The address of a resource, trimmed; throws "<name> , Recurso não encontrado/não cadastrado"
    // when it has no row or an empty address.
    QString LocalizaRecurso(const QString &ANomeRecurso);

private:
    QString busca(TGlobal_Library &biblioteca, TConsulta &q, const QString &ANomeRecurso);

    TGlobal_Library *FSQLConnection = nullptr;
    std::unique_ptr<TConsulta> FBuscaRecursoDBX;
    bool FIsDBX = false;
    QString FDBNAME;
    QString FNOMEAPI;
    int FULTIMOIDINTEGRACAO = 0;
    // named-database mode: what the query was built with
    QString FBancoConsulta;
    QString FNomeConsulta;
    int FIdConsulta = 0;
};
