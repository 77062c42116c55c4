// Renders the ZPL labels of a file (as a printer port received them) to PNG pictures:
//   node renderiza.mjs ETIQUETA.prn PASTA [dpmm] [largura_mm] [altura_mm]
// One picture per label, PASTA/etiqueta-1.png, ... Prints the names of the pictures written.
import { ready } from "zpl-renderer-js";
import fs from "node:fs";
import path from "node:path";

const [arquivo, pasta, dpmm = "8", largura = "56", altura = "40"] = process.argv.slice(2);
if (!arquivo || !pasta) {
  console.error("uso: node renderiza.mjs ETIQUETA.prn PASTA [dpmm] [largura_mm] [altura_mm]");
  process.exit(2);
}
const zpl = fs.readFileSync(arquivo, "utf8");
const { api } = await ready;
const imagens = await api.zplToBase64MultipleAsync(zpl, Number(largura), Number(altura), Number(dpmm));
fs.mkdirSync(pasta, { recursive: true });
imagens.forEach((imagem, i) => {
  const nome = path.join(pasta, `etiqueta-${i + 1}.png`);
  fs.writeFileSync(nome, Buffer.from(imagem, "base64"));
  console.log(nome);
});
if (imagens.length === 0) {
  console.error("nenhuma etiqueta no arquivo");
  process.exit(1);
}
