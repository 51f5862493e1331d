export default {
  "screens.topics.walletSharedWarning": "錢包 {n} 與另一個代理共用 — 資金與限額以錢包為單位",
  "screens.topics.duplicateAgentId": "重複的 agentId：{id}",
  "agentConfig.newAgent.agentIdEmptyWarning": "agentId 不可為空",
  "agentConfig.newAgent.noStrategyBinding": "代理範本沒有綁定策略 — sidecar 版本早於 config v5",
  "shell.paper.baseUrlFailed": "模擬交易場所尚未設定，且無法指向 {url}：{reason}",
  "shell.paper.noAccount": "此代理尚無模擬交易所帳戶（{reason}）— 註冊前無法交易或顯示餘額；執行 `tavrelin paper quickstart --agent {agentId}` 建立一個",
};
