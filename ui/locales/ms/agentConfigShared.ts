export default {
  "screens.topics.walletSharedWarning": "dompet {n} dikongsi dengan ejen lain — dana dan had dikira bagi setiap dompet",
  "screens.topics.duplicateAgentId": "agentId berganda: {id}",
  "agentConfig.newAgent.agentIdEmptyWarning": "agentId tidak boleh kosong",
  "agentConfig.newAgent.noStrategyBinding": "templat ejen tiada strategi terikat — sidecar lebih lama daripada config v5",
  "shell.paper.baseUrlFailed": "venue paper belum dikonfigurasi dan tidak dapat dihalakan ke {url}: {reason}",
  "shell.paper.noAccount": "ejen belum mempunyai akaun bursa paper ({reason}) — tidak boleh berdagang atau memaparkan baki sehingga didaftarkan; jalankan `tavrelin paper quickstart --agent {agentId}` untuk menciptanya",
};
