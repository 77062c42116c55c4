#pragma once

#include "checkpoint/U_PontoControleLogica.h"

// A test's set-up of the checkpoint through its operations: a copy of what the checkpoint holds,
// changed, and given back whole. What is not changed stays as it was (the flags included).
namespace ajuste {

template <class F> void parametros(TPontoControleLogica &l, F muda)
{
    TParametros p = l.parametros();
    muda(p);
    l.defineParametros(p);
}

template <class F> void periferico(TPontoControleLogica &l, F muda)
{
    TParametrizacaoPeriferico p = l.periferico();
    muda(p);
    l.definePeriferico(p);
}

// the lot's context; whether the lot counts as chosen stays as it was
template <class F> void contexto(TPontoControleLogica &l, F muda)
{
    TContextoLote c = l.registro().contexto();
    muda(c);
    l.defineContextoLote(c, l.operacao().selecionouLoteAbate);
}

// the lot counts as chosen, or not, with its context as it is
inline void loteEscolhido(TPontoControleLogica &l, bool escolhido)
{
    l.defineContextoLote(l.registro().contexto(), escolhido);
}

// the animal half-way through its steps (the test seam); how its codes came stays as it was
template <class F> void animal(TPontoControleLogica &l, F muda)
{
    TAnimalAbate a = l.registro().animal();
    muda(a);
    const TOperacao &o = l.operacao();
    l.defineAnimalParaTeste(a, o.leuBrinco, o.leuCracha, o.erroLeituraRFID);
}

// the animal's ear tag, its badge counted as read or not; the RFID tag's refusal
inline void brincoLido(TPontoControleLogica &l, bool lido)
{
    const TOperacao &o = l.operacao();
    l.defineAnimalParaTeste(l.registro().animal(), lido, o.leuCracha, o.erroLeituraRFID);
}
inline void crachaLido(TPontoControleLogica &l, bool lido)
{
    const TOperacao &o = l.operacao();
    l.defineAnimalParaTeste(l.registro().animal(), o.leuBrinco, lido, o.erroLeituraRFID);
}
inline void erroRFID(TPontoControleLogica &l, bool erro)
{
    const TOperacao &o = l.operacao();
    l.defineAnimalParaTeste(l.registro().animal(), o.leuBrinco, o.leuCracha, erro);
}

} // namespace ajuste
