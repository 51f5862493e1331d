export default {
  "components2.agentSummary.showAllLines": "顯示全部 {n} 行",
  "components2.agentSummary.showLess": "收合",
  "components2.approvalList.actionOrderPlace": "下單",
  "components2.approvalList.actionPositionClose": "平倉",
  "components2.approvalList.labelEst": "估計",
};
