/*
 * Holds the SQL scripts that build and extend the app.db schema, one frozen text per version, and
 * hands them out through migracoesDoApp as numbered, described entries in version order. Each
 * script only creates or alters objects, seeds rows, or marks existing rows. Later scripts build
 * on the tables of earlier ones, so the list is meant to run front to back. Migration 1 creates
 * lancamentos, indexed by data, with a trigger that restamps atualizado_em after each update.
 */
#include "host/migracoes.h"

namespace lareo::host {
namespace {

// These texts are frozen: every database they touched records their SHA-384,
// so any edit (a comment or a blank included) stops those databases loading.
// Schema changes go into a new migration at the end of the list.

constexpr const char* kMigracao1 = R"sql(-- Migração 1: cria tabela de lançamentos
-- Versão: 1

CREATE TABLE IF NOT EXISTS lancamentos (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  tipo TEXT NOT NULL CHECK (tipo IN ('entrou', 'saiu')),
  valor_centavos INTEGER NOT NULL CHECK (valor_centavos > 0),
  data TEXT NOT NULL,
  nota TEXT,
  criado_em TEXT NOT NULL DEFAULT (datetime('now')),
  atualizado_em TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE INDEX IF NOT EXISTS idx_lancamentos_data ON lancamentos (data);

CREATE TRIGGER IF NOT EXISTS trigger_lancamentos_atualizado_em
AFTER UPDATE ON lancamentos
FOR EACH ROW
BEGIN
  UPDATE lancamentos SET atualizado_em = datetime('now') WHERE id = NEW.id;
END;
)sql";

// Adds categories, accounts and key-value settings, and links lancamentos to the first two through
// nullable columns; ALTER TABLE ADD COLUMN leaves rows already there with NULL categoria_id and
// conta_id. The repeated idx_lancamentos_data statement does nothing here, because IF NOT EXISTS
// skips the index migration 1 made. It seeds eight 'saiu' and two 'entrou' categories and two
// accounts. Each atualizado_em trigger updates its own table after an update; with SQLite's
// default of recursive triggers off, that inner UPDATE does not fire the trigger again.
constexpr const char* kMigracao2 =
    R"sql(-- Migração 2: cria tabelas de categorias, contas e configurações
-- Versão: 2

CREATE TABLE IF NOT EXISTS categorias (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  nome TEXT NOT NULL,
  tipo TEXT NOT NULL CHECK (tipo IN ('entrou', 'saiu')),
  icone TEXT,
  ordem INTEGER NOT NULL DEFAULT 0,
  ativa INTEGER NOT NULL DEFAULT 1,
  criado_em TEXT NOT NULL DEFAULT (datetime('now')),
  atualizado_em TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE TABLE IF NOT EXISTS contas (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  nome TEXT NOT NULL,
  tipo TEXT NOT NULL CHECK (tipo IN ('carteira', 'banco', 'poupanca')),
  ordem INTEGER NOT NULL DEFAULT 0,
  ativa INTEGER NOT NULL DEFAULT 1,
  criado_em TEXT NOT NULL DEFAULT (datetime('now')),
  atualizado_em TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE TABLE IF NOT EXISTS configuracoes (
  chave TEXT PRIMARY KEY,
  valor TEXT NOT NULL,
  atualizado_em TEXT NOT NULL DEFAULT (datetime('now'))
);

ALTER TABLE lancamentos ADD COLUMN categoria_id INTEGER REFERENCES categorias (id);
ALTER TABLE lancamentos ADD COLUMN conta_id INTEGER REFERENCES contas (id);

CREATE INDEX IF NOT EXISTS idx_lancamentos_data ON lancamentos (data);

INSERT INTO categorias (nome, tipo, icone, ordem, ativa) VALUES
  ('Mercado', 'saiu', 'mercado', 1, 1),
  ('Casa', 'saiu', 'casa', 2, 1),
  ('Transporte', 'saiu', 'transporte', 3, 1),
  ('Saúde', 'saiu', 'saude', 4, 1),
  ('Escola', 'saiu', 'escola', 5, 1),
  ('Lazer', 'saiu', 'lazer', 6, 1),
  ('Roupas', 'saiu', 'roupas', 7, 1),
  ('Outros gastos', 'saiu', 'outros', 8, 1),
  ('Salário', 'entrou', 'salario', 1, 1),
  ('Outras entradas', 'entrou', 'outras_entradas', 2, 1);

INSERT INTO contas (nome, tipo, ordem, ativa) VALUES
  ('Dinheiro na carteira', 'carteira', 1, 1),
  ('Conta do banco', 'banco', 2, 1);

CREATE TRIGGER IF NOT EXISTS trigger_categorias_atualizado_em
AFTER UPDATE ON categorias
FOR EACH ROW
BEGIN
  UPDATE categorias SET atualizado_em = datetime('now') WHERE id = NEW.id;
END;

CREATE TRIGGER IF NOT EXISTS trigger_contas_atualizado_em
AFTER UPDATE ON contas
FOR EACH ROW
BEGIN
  UPDATE contas SET atualizado_em = datetime('now') WHERE id = NEW.id;
END;

CREATE TRIGGER IF NOT EXISTS trigger_configuracoes_atualizado_em
AFTER UPDATE ON configuracoes
FOR EACH ROW
BEGIN
  UPDATE configuracoes SET atualizado_em = datetime('now') WHERE chave = NEW.chave;
END;
)sql";

// Adds recurring bills, installment purchases and their installments. A purchase holds 1 to 120
// installments, numbered from 1 and unique per purchase. Where foreign keys are enforced, deleting
// a purchase deletes its installments. The two partial unique indexes allow at most one lancamento
// per recurring bill and reference month, and one per installment. Rows with a NULL link are not
// indexed. SQLite treats NULLs in a unique index as distinct, so a bill's rows with NULL
// mes_referencia are not held to one.
constexpr const char* kMigracao3 =
    R"sql(-- Migração 3: cria tabelas de contas fixas, compras parceladas e parcelas
-- Versão: 3

CREATE TABLE IF NOT EXISTS recorrentes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  nome TEXT NOT NULL,
  valor_centavos INTEGER NOT NULL CHECK (valor_centavos > 0),
  dia_vencimento INTEGER NOT NULL CHECK (dia_vencimento BETWEEN 1 AND 31),
  categoria_id INTEGER REFERENCES categorias (id),
  mes_inicio TEXT NOT NULL CHECK (mes_inicio GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]'),
  ativo INTEGER NOT NULL DEFAULT 1 CHECK (ativo IN (0, 1)),
  criado_em TEXT NOT NULL DEFAULT (datetime('now')),
  atualizado_em TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE TABLE IF NOT EXISTS parcelamentos (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  descricao TEXT NOT NULL,
  valor_parcela_centavos INTEGER NOT NULL CHECK (valor_parcela_centavos > 0),
  quantidade INTEGER NOT NULL CHECK (quantidade BETWEEN 1 AND 120),
  categoria_id INTEGER REFERENCES categorias (id),
  ativo INTEGER NOT NULL DEFAULT 1 CHECK (ativo IN (0, 1)),
  criado_em TEXT NOT NULL DEFAULT (datetime('now')),
  atualizado_em TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE TABLE IF NOT EXISTS parcelas (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  parcelamento_id INTEGER NOT NULL REFERENCES parcelamentos (id) ON DELETE CASCADE,
  numero INTEGER NOT NULL CHECK (numero >= 1),
  vencimento TEXT NOT NULL CHECK (vencimento GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
  valor_centavos INTEGER NOT NULL CHECK (valor_centavos > 0),
  criado_em TEXT NOT NULL DEFAULT (datetime('now')),
  atualizado_em TEXT NOT NULL DEFAULT (datetime('now')),
  UNIQUE (parcelamento_id, numero)
);

CREATE INDEX IF NOT EXISTS idx_parcelas_vencimento ON parcelas (vencimento);

ALTER TABLE lancamentos ADD COLUMN recorrente_id INTEGER REFERENCES recorrentes (id);
ALTER TABLE lancamentos ADD COLUMN mes_referencia TEXT;
ALTER TABLE lancamentos ADD COLUMN parcela_id INTEGER REFERENCES parcelas (id);

CREATE UNIQUE INDEX IF NOT EXISTS ux_lancamentos_recorrente_mes
  ON lancamentos (recorrente_id, mes_referencia)
  WHERE recorrente_id IS NOT NULL;

CREATE UNIQUE INDEX IF NOT EXISTS ux_lancamentos_parcela
  ON lancamentos (parcela_id)
  WHERE parcela_id IS NOT NULL;

CREATE TRIGGER IF NOT EXISTS trigger_recorrentes_atualizado_em
AFTER UPDATE ON recorrentes
FOR EACH ROW
BEGIN
  UPDATE recorrentes SET atualizado_em = datetime('now') WHERE id = NEW.id;
END;

CREATE TRIGGER IF NOT EXISTS trigger_parcelamentos_atualizado_em
AFTER UPDATE ON parcelamentos
FOR EACH ROW
BEGIN
  UPDATE parcelamentos SET atualizado_em = datetime('now') WHERE id = NEW.id;
END;

CREATE TRIGGER IF NOT EXISTS trigger_parcelas_atualizado_em
AFTER UPDATE ON parcelas
FOR EACH ROW
BEGIN
  UPDATE parcelas SET atualizado_em = datetime('now') WHERE id = NEW.id;
END;
)sql";

// Adds debts. quanto_falta_centavos may reach 0, unlike the other amounts, which must be positive.
// The table CHECK makes the payment plan all or nothing: parcela_centavos, dia_vencimento and
// mes_inicio are all NULL or all set. For example, a parcela of 5000 with dia 10 and no mes_inicio
// is rejected. ux_lancamentos_divida_mes skips rows without mes_referencia, so payments with no
// month are not limited to one.
constexpr const char* kMigracao4 =
    R"sql(-- Migração 4: cria tabela de dividas e adiciona divida_id em lancamentos
-- Versão: 4

CREATE TABLE IF NOT EXISTS dividas (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  nome TEXT NOT NULL,
  quanto_falta_centavos INTEGER NOT NULL CHECK (quanto_falta_centavos >= 0),
  data_base TEXT NOT NULL CHECK (data_base GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
  parcela_centavos INTEGER CHECK (parcela_centavos IS NULL OR parcela_centavos > 0),
  dia_vencimento INTEGER CHECK (dia_vencimento IS NULL OR (dia_vencimento BETWEEN 1 AND 31)),
  mes_inicio TEXT CHECK (mes_inicio IS NULL OR mes_inicio GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]'),
  categoria_id INTEGER REFERENCES categorias (id),
  ativo INTEGER NOT NULL DEFAULT 1 CHECK (ativo IN (0, 1)),
  lancamento_base_id INTEGER NOT NULL DEFAULT 0,
  criado_em TEXT NOT NULL DEFAULT (datetime('now')),
  atualizado_em TEXT NOT NULL DEFAULT (datetime('now')),
  CHECK (
    (parcela_centavos IS NULL AND dia_vencimento IS NULL AND mes_inicio IS NULL)
    OR (parcela_centavos IS NOT NULL AND dia_vencimento IS NOT NULL AND mes_inicio IS NOT NULL)
  )
);

CREATE INDEX IF NOT EXISTS idx_dividas_data_base ON dividas (data_base);

ALTER TABLE lancamentos ADD COLUMN divida_id INTEGER REFERENCES dividas (id);

CREATE UNIQUE INDEX IF NOT EXISTS ux_lancamentos_divida_mes
  ON lancamentos (divida_id, mes_referencia)
  WHERE divida_id IS NOT NULL AND mes_referencia IS NOT NULL;

CREATE TRIGGER IF NOT EXISTS trigger_dividas_atualizado_em
AFTER UPDATE ON dividas
FOR EACH ROW
BEGIN
  UPDATE dividas SET atualizado_em = datetime('now') WHERE id = NEW.id;
END;
)sql";

// SQLite requires a non-NULL default when it adds a NOT NULL column, so every existing category
// starts at padrao 0. Rows are then marked by name and type together, matching the seeds of
// migration 2. A seeded category renamed before this ran stays 0. Any category that has one of
// these name and type pairs gets 1.
constexpr const char* kMigracao5 =
    R"sql(-- Migração 5: marca as categorias que vêm com o app como padrão
-- Versão: 5

ALTER TABLE categorias ADD COLUMN padrao INTEGER NOT NULL DEFAULT 0 CHECK (padrao IN (0, 1));

UPDATE categorias SET padrao = 1
WHERE (tipo = 'saiu' AND nome IN ('Mercado', 'Casa', 'Transporte', 'Saúde', 'Escola', 'Lazer', 'Roupas', 'Outros gastos'))
   OR (tipo = 'entrou' AND nome IN ('Salário', 'Outras entradas'));
)sql";

// Records statement imports. importacoes keeps one row per imported file, with its count and an
// undone flag. lancamentos.importacao_id points back to it, through an index that covers only
// imported rows. transacoes_importadas rejects a second row with the same statement account and
// transaction id. mapeamentos_csv is keyed by the header text. Its CHECK allows either one value
// column or a debit and a credit column, never a mix; valor 3 together with debito 4 fails it.
constexpr const char* kMigracao6 =
    R"sql(-- Migração 6: guarda a origem dos lançamentos importados de extratos
-- Versão: 6

CREATE TABLE IF NOT EXISTS importacoes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  formato TEXT NOT NULL CHECK (formato IN ('ofx', 'csv')),
  nome_arquivo TEXT NOT NULL,
  conta_extrato TEXT NOT NULL,
  quantidade INTEGER NOT NULL CHECK (quantidade >= 0),
  desfeita INTEGER NOT NULL DEFAULT 0 CHECK (desfeita IN (0, 1)),
  criado_em TEXT NOT NULL DEFAULT (datetime('now')),
  atualizado_em TEXT NOT NULL DEFAULT (datetime('now'))
);

ALTER TABLE lancamentos ADD COLUMN importacao_id INTEGER REFERENCES importacoes (id);

CREATE INDEX IF NOT EXISTS idx_lancamentos_importacao
  ON lancamentos (importacao_id)
  WHERE importacao_id IS NOT NULL;

CREATE TABLE IF NOT EXISTS transacoes_importadas (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  importacao_id INTEGER NOT NULL REFERENCES importacoes (id),
  conta_extrato TEXT NOT NULL,
  id_transacao TEXT NOT NULL,
  criado_em TEXT NOT NULL DEFAULT (datetime('now')),
  atualizado_em TEXT NOT NULL DEFAULT (datetime('now')),
  UNIQUE (conta_extrato, id_transacao)
);

CREATE INDEX IF NOT EXISTS idx_transacoes_importadas_importacao
  ON transacoes_importadas (importacao_id);

CREATE TABLE IF NOT EXISTS mapeamentos_csv (
  cabecalho TEXT PRIMARY KEY,
  coluna_data INTEGER NOT NULL CHECK (coluna_data >= 0),
  coluna_descricao INTEGER NOT NULL CHECK (coluna_descricao >= 0),
  coluna_valor INTEGER CHECK (coluna_valor IS NULL OR coluna_valor >= 0),
  coluna_debito INTEGER CHECK (coluna_debito IS NULL OR coluna_debito >= 0),
  coluna_credito INTEGER CHECK (coluna_credito IS NULL OR coluna_credito >= 0),
  criado_em TEXT NOT NULL DEFAULT (datetime('now')),
  atualizado_em TEXT NOT NULL DEFAULT (datetime('now')),
  CHECK (
    (coluna_valor IS NOT NULL AND coluna_debito IS NULL AND coluna_credito IS NULL)
    OR (coluna_valor IS NULL AND coluna_debito IS NOT NULL AND coluna_credito IS NOT NULL)
  )
);

CREATE TRIGGER IF NOT EXISTS trigger_importacoes_atualizado_em
AFTER UPDATE ON importacoes
FOR EACH ROW
BEGIN
  UPDATE importacoes SET atualizado_em = datetime('now') WHERE id = NEW.id;
END;

CREATE TRIGGER IF NOT EXISTS trigger_transacoes_importadas_atualizado_em
AFTER UPDATE ON transacoes_importadas
FOR EACH ROW
BEGIN
  UPDATE transacoes_importadas SET atualizado_em = datetime('now') WHERE id = NEW.id;
END;

CREATE TRIGGER IF NOT EXISTS trigger_mapeamentos_csv_atualizado_em
AFTER UPDATE ON mapeamentos_csv
FOR EACH ROW
BEGIN
  UPDATE mapeamentos_csv SET atualizado_em = datetime('now') WHERE cabecalho = NEW.cabecalho;
END;
)sql";

// Lets a recurring bill change its value and due day from a given month on, without touching the
// recorrentes row made by migration 3. UNIQUE (recorrente_id, desde_mes) keeps a single entry per
// bill and starting month.
constexpr const char* kMigracao7 =
    R"sql(-- Migração 7: guarda o valor e o dia das contas fixas a partir de um mês
-- Versão: 7

CREATE TABLE IF NOT EXISTS recorrentes_valores (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  recorrente_id INTEGER NOT NULL REFERENCES recorrentes (id),
  desde_mes TEXT NOT NULL CHECK (desde_mes GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]'),
  valor_centavos INTEGER NOT NULL CHECK (valor_centavos > 0),
  dia_vencimento INTEGER NOT NULL CHECK (dia_vencimento BETWEEN 1 AND 31),
  criado_em TEXT NOT NULL DEFAULT (datetime('now')),
  atualizado_em TEXT NOT NULL DEFAULT (datetime('now')),
  UNIQUE (recorrente_id, desde_mes)
);

CREATE TRIGGER IF NOT EXISTS trigger_recorrentes_valores_atualizado_em
AFTER UPDATE ON recorrentes_valores
FOR EACH ROW
BEGIN
  UPDATE recorrentes_valores SET atualizado_em = datetime('now') WHERE id = NEW.id;
END;
)sql";

// The payment code column is nullable. Its index is partial, so only rows that carry a code take
// space in it.
constexpr const char* kMigracao8 =
    R"sql(-- Migração 8: guarda o código do boleto ou do Pix com o pagamento
-- Versão: 8

ALTER TABLE lancamentos ADD COLUMN codigo_pagamento TEXT;

CREATE INDEX IF NOT EXISTS idx_lancamentos_codigo_pagamento
  ON lancamentos (codigo_pagamento)
  WHERE codigo_pagamento IS NOT NULL;
)sql";

// Adds the sync state. The CHECK id = 1 lets sincronia_local hold at most one row, with a positive
// computador and proximo_numero from 1. In sincronia_saida, numero INTEGER PRIMARY KEY is the
// rowid itself. sincronia_aplicados keeps one number per computer. sincronia_versoes and
// sincronia_apagados are WITHOUT ROWID tables keyed by (tabela, chave), so each table and key has
// one row. sincronia_avisos keeps notices with a seen flag.
constexpr const char* kMigracao9 =
    R"sql(-- Migração 9: guarda o que a sincronia entre computadores precisa
-- Versão: 9

CREATE TABLE IF NOT EXISTS sincronia_local (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  computador INTEGER NOT NULL CHECK (computador > 0),
  marca TEXT NOT NULL,
  proximo_numero INTEGER NOT NULL CHECK (proximo_numero >= 1),
  relogio INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS sincronia_saida (
  numero INTEGER PRIMARY KEY,
  conteudo BLOB NOT NULL
);

CREATE TABLE IF NOT EXISTS sincronia_aplicados (
  computador INTEGER PRIMARY KEY,
  numero INTEGER NOT NULL CHECK (numero >= 0)
);

CREATE TABLE IF NOT EXISTS sincronia_versoes (
  tabela TEXT NOT NULL,
  chave TEXT NOT NULL,
  relogio INTEGER NOT NULL,
  computador INTEGER NOT NULL,
  PRIMARY KEY (tabela, chave)
) WITHOUT ROWID;

CREATE TABLE IF NOT EXISTS sincronia_apagados (
  tabela TEXT NOT NULL,
  chave TEXT NOT NULL,
  linha TEXT NOT NULL,
  PRIMARY KEY (tabela, chave)
) WITHOUT ROWID;

CREATE TABLE IF NOT EXISTS sincronia_avisos (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  tipo TEXT NOT NULL,
  mensagem TEXT NOT NULL,
  tabela TEXT,
  chave TEXT,
  visto INTEGER NOT NULL DEFAULT 0 CHECK (visto IN (0, 1)),
  criado_em TEXT NOT NULL DEFAULT (datetime('now'))
);
)sql";

// One 0/1 flag per statement account. This table has no update trigger, so atualizado_em only gets
// its default on insert.
constexpr const char* kMigracao10 =
    R"sql(-- Migração 10: lembra, por banco, se as compras vêm positivas no extrato
-- Versão: 10

CREATE TABLE IF NOT EXISTS sinais_extrato (
  conta_extrato TEXT PRIMARY KEY,
  compras_positivas INTEGER NOT NULL CHECK (compras_positivas IN (0, 1)),
  atualizado_em TEXT NOT NULL DEFAULT (datetime('now'))
);
)sql";

// sincronia_vistos keeps one number per pair of computador and origem. Columns added to
// sincronia_apagados without a default leave rows already there with NULL origem and relogio, so
// readers of those columns must allow NULL.
constexpr const char* kMigracao11 =
    R"sql(-- Migração 11: guarda o que cada computador da casa já tinha visto dos outros
-- Versão: 11

CREATE TABLE IF NOT EXISTS sincronia_vistos (
  computador INTEGER NOT NULL,
  origem INTEGER NOT NULL,
  numero INTEGER NOT NULL CHECK (numero >= 0),
  PRIMARY KEY (computador, origem)
) WITHOUT ROWID;

ALTER TABLE sincronia_apagados ADD COLUMN origem INTEGER;
ALTER TABLE sincronia_apagados ADD COLUMN relogio INTEGER;
)sql";

}  // namespace

// Returns a function-local static, built once on the first call (C++ makes that initialization
// thread-safe) and alive until the process ends, so callers may keep the reference. Versions run 1
// to 11 in order, and each pairs a description matching its script's first comment line with the
// frozen text.
const std::vector<Migracao>& migracoesDoApp() {
  static const std::vector<Migracao> lista = {
      {1, "cria tabela de lançamentos", kMigracao1},
      {2, "cria tabelas de categorias, contas e configurações", kMigracao2},
      {3, "cria tabelas de contas fixas, compras parceladas e parcelas", kMigracao3},
      {4, "cria tabela de dividas e adiciona divida_id em lancamentos", kMigracao4},
      {5, "marca as categorias que vêm com o app como padrão", kMigracao5},
      {6, "guarda a origem dos lançamentos importados de extratos", kMigracao6},
      {7, "guarda o valor e o dia das contas fixas a partir de um mês", kMigracao7},
      {8, "guarda o código do boleto ou do Pix com o pagamento", kMigracao8},
      {9, "guarda o que a sincronia entre computadores precisa", kMigracao9},
      {10, "lembra, por banco, se as compras vêm positivas no extrato", kMigracao10},
      {11, "guarda o que cada computador da casa já tinha visto dos outros", kMigracao11},
  };
  return lista;
}

}  // namespace lareo::host
