export default {
  "screens.topics.walletSharedWarning": "dompet {n} dipakai bersama agen lain — dana dan batas dihitung per dompet",
  "screens.topics.duplicateAgentId": "agentId ganda: {id}",
  "agentConfig.newAgent.agentIdEmptyWarning": "agentId tidak boleh kosong",
  "agentConfig.newAgent.noStrategyBinding": "templat agen tidak punya strategi terikat — sidecar lebih lama dari config v5",
  "shell.paper.baseUrlFailed": "venue paper belum dikonfigurasi dan tidak dapat diarahkan ke {url}: {reason}",
  "shell.paper.noAccount": "agen belum punya akun bursa paper ({reason}) — tidak dapat berdagang atau menampilkan saldo sampai terdaftar; jalankan `tavrelin paper quickstart --agent {agentId}` untuk membuatnya",
};
