#include "model/Catalogue.h"

namespace q4726 {

namespace {

// Append only. Removing or reordering an entry would shift every translation after it.
constexpr const char* kTexts[] = {
    // 0: start-up and shut-down
    "A aplicação em execução - impossível iniciar outra instância!",
    "Utilitário de Configuração: Erro",
    "Não ligado ao painel, deseja estabelecer ligação?",
    "Pretende sair do programa?",
    "Pretende guardar o projecto?",
    // 5: the two fixed output groups
    "Sirene",
    "Bombeiros",
    // 7: setting checks
    "Porta deve situar-se entre %d e %d",
    // 8: panel display languages, in TCurrentLanguage order
    "Árabe",
    "Checo",
    "Dinam.",
    "Holan.",
    "Inglês",
    "Estónio",
    "Finland.",
    "Francês",
    "Alemão",
    "Grego",
    "Húngaro",
    "Italiano",
    "Látvio",
    "Norueguês",
    "Polaco",
    "Português",
    "Romeno",
    "Russo",
    "Espanhol",
    "Sueco",
    "Turco",
    "Ucran.",
    "Francês belga",
    "Catalão",
    "Flamengo",
    "Islandês",
    "Eslova.",
    "Lituano",
    "Búlgaro",
    "Sérvio",
    "Croata",
    "Hebrai.",
    "Macedónio",
    "Esloveno",
    // 42: device fault codes
    "Nada",
    "Communication fault",
    "Device not found",
    "Double answer",
    "Internal device fault",
    "Invalid device type",
    "Open circuit fault",
    "Power supply fault",
    "Short circuit fault",
    "Unexpected fault",
};

} // namespace

std::span<const char* const> catalogue() {
    return kTexts;
}

} // namespace q4726
