#pragma once
// Backup folders are built aside and published whole: a copy of the database
// is made in a hidden working folder beside its final place, folded into one
// file holding every committed transaction, and moved into place by one
// rename. Removal goes the other way round (hidden first, then deleted), so
// an interrupted run never leaves a short folder under a valid name.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "safety/operacoes.h"

namespace lareo::safety {

// Copies `banco` (and its write-ahead log, when there is one) into a hidden
// folder beside `pastaFinal`, folds the log into the copy, and renames the
// folder to `pastaFinal`, which must not exist. Uses agora, juntar, existe,
// criarPasta, copiarArquivo, consolidarBanco, apagarArquivo, apagarPasta and
// renomear; on failure removes what it made and rethrows.
void publicarCopiaDoBanco(const OperacoesArquivo& ops, const std::string& banco,
                          const std::string& pastaFinal);

// Moves a folder to a hidden name, then removes it.
void retirarPasta(const OperacoesArquivo& ops, const std::string& pasta);

// A hidden working folder of the two procedures above.
bool ehRestoOculto(std::string_view nome);
// A temporary file of the file service: ".{nome}.tmp-{n}-{n}-{n}".
bool ehTemporarioDoApp(std::string_view nome);

// In a backup folder (backups/auto or backups/antes-de-recuperar): removes
// hidden working folders, and folders of a recognised name that hold no
// app.db (what an interrupted removal left). Gives the removed paths; logs
// failures under `tag`, and removes nothing when the folder cannot be listed.
std::vector<std::string> limparRestosDeCopias(
    const OperacoesArquivo& ops, const std::string& pasta,
    const std::function<bool(std::string_view)>& reconhecido, const char* tag);

// Names of `nomes` whose folder under `pasta` holds app.db: only these count
// as backups. A failed test throws: rotation deletes only by a whole list,
// and waits for a run that can see every folder.
std::vector<std::string> pastasCompletas(const OperacoesArquivo& ops, const std::string& pasta,
                                         const std::vector<std::string>& nomes);

}  // namespace lareo::safety
