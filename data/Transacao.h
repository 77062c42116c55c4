#pragma once

class TGlobal_Library;

// A transaction on the main connection that rolls back unless committed: leaving the scope by an
// exception or an early return undoes everything done inside it.
class TTransacao
{
public:
    explicit TTransacao(TGlobal_Library &biblioteca);
    ~TTransacao();
    TTransacao(const TTransacao &) = delete;
    TTransacao &operator=(const TTransacao &) = delete;

    void confirma();
    // Rolls back a transaction of the module left open on the connection (none is an error).
    static void desfazAberta(TGlobal_Library &biblioteca);
    void desfaz();
    bool ativa() const { return FAtiva; }

private:
    TGlobal_Library &FBiblioteca;
    bool FAtiva = false;
};
