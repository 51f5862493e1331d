export default {
  "shell.transport.activateWarning": "變更已儲存，但尚未生效（{reason}）— sidecar 重新啟動後即會套用",
  "shell.transport.restoreActivateWarning": "代理已還原，但尚未執行（{reason}）— sidecar 重新啟動後即會開始執行",
  "shell.transport.noBrowserRestart": "瀏覽器版本中沒有可重新啟動的 sidecar 程序",
};
