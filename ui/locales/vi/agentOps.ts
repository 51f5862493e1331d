export default {
  "components2.agentSummary.showAllLines": "Hiện tất cả {n} dòng",
  "components2.agentSummary.showLess": "Thu gọn",
  "components2.approvalList.actionOrderPlace": "Đặt lệnh",
  "components2.approvalList.actionPositionClose": "Đóng vị thế",
  "components2.approvalList.labelEst": "ước tính",
};
