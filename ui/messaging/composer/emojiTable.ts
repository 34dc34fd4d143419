// The emoji name table: six categories of glyphs with a Chinese name and optional keywords.

export interface EmojiRow {
  glyph: string;
  name: string;
  keywords: string[];
}

export interface EmojiCategory {
  title: string;
  rows: EmojiRow[];
}

// One row per entry: glyph, a blank, then the name.
const SOURCE: ReadonlyArray<[string, string]> = [
  ['表情', '😀 笑|😃 大笑|😄 开心|😁 呲牙|😆 哈哈|😅 苦笑|😂 笑哭|🤣 笑翻|🙂 微笑|🙃 倒脸|😉 眨眼|😊 害羞|😇 天使|🥰 喜欢|😍 花痴|🤩 星星眼|😘 飞吻|😗 亲亲|😚 亲亲|😋 好吃|😛 吐舌|😜 鬼脸|🤪 搞怪|😝 吐舌|🤑 发财|🤗 抱抱|🤭 偷笑|🤫 嘘|🤔 思考|🤐 闭嘴|🤨 怀疑|😐 无语|😑 无语|😶 沉默|😏 坏笑|😒 嫌弃|🙄 白眼|😬 尴尬|😌 欣慰|😔 失落|😪 困|🤤 流口水|😴 睡觉|😷 口罩|🤒 发烧|🤕 受伤|🤢 恶心|🤮 吐|🤧 喷嚏|🥵 热|🥶 冷|🥴 晕|😵 晕|🤯 裂开|🤠 牛仔|🥳 庆祝|😎 酷|🤓 学霸|🧐 审视|😕 困惑|😟 担心|🙁 不开心|😮 惊讶|😯 吃惊|😲 震惊|😳 脸红|🥺 可怜|😨 害怕|😰 冷汗|😥 失望|😢 流泪|😭 大哭|😱 尖叫|😖 纠结|😣 忍|😞 失望|😓 汗|😩 崩溃|😫 抓狂|🥱 哈欠|😤 哼|😡 生气|😠 生气|🤬 骂|😈 恶魔|💀 骷髅|💩 便便|🤡 小丑|👻 鬼|👽 外星人|🤖 机器人|😺 笑脸猫|😹 笑哭猫|😻 花痴猫|🙈 不看|🙉 不听|🙊 不说'],
  ['手势', '👍 赞|👎 踩|👌 好的|✌️ 耶|🤞 好运|🤟 爱你|🤘 摇滚|🤙 打电话|👈 左|👉 右|👆 上|👇 下|☝️ 注意|✋ 停|🖐️ 手掌|👋 挥手|🤝 握手|👏 鼓掌|🙌 欢呼|🤲 捧|🙏 拜托|✍️ 写|💪 加油|👊 拳头|✊ 举拳|🙇 鞠躬|🤦 捂脸|🤷 摊手|🙋 举手|🙅 不行|🙆 可以|👀 围观|👂 耳朵|👄 嘴唇|🧠 脑子|🤳 自拍'],
  ['爱心与符号', '❤️ 爱心|🧡 橙心|💛 黄心|💚 绿心|💙 蓝心|💜 紫心|🖤 黑心|🤍 白心|💔 心碎|💕 两颗心|💞 爱心环绕|💓 心跳|💗 心动|💖 闪亮的心|💘 丘比特|💝 爱心礼物|💯 满分|💢 怒|💥 爆炸|💫 晕|💦 汗|💨 溜了|💤 睡觉|💬 聊天|💭 想|🔥 火|✨ 闪亮|⭐ 星星|🌟 闪耀|⚡ 闪电|🎵 音符|🎶 音乐|✅ 对|❌ 错|❓ 问号|❔ 问号|❗ 感叹号|‼️ 双感叹号|⭕ 圈|🚫 禁止|⚠️ 警告|🔔 铃铛|🔕 静音|♻️ 循环|🆗 OK|🆕 新|🔝 置顶'],
  ['动物与自然', '🐶 狗|🐱 猫|🐭 老鼠|🐹 仓鼠|🐰 兔子|🦊 狐狸|🐻 熊|🐼 熊猫|🐨 考拉|🐯 老虎|🦁 狮子|🐮 牛|🐷 猪|🐸 青蛙|🐵 猴子|🐔 鸡|🐧 企鹅|🐦 鸟|🐤 小鸡|🦆 鸭子|🦉 猫头鹰|🦄 独角兽|🐴 马|🐝 蜜蜂|🦋 蝴蝶|🐛 虫|🐌 蜗牛|🐢 乌龟|🐍 蛇|🐙 章鱼|🦀 螃蟹|🐟 鱼|🐬 海豚|🐳 鲸鱼|🦈 鲨鱼|🐘 大象|🐑 羊|🐉 龙|🦖 恐龙|🌸 樱花|🌹 玫瑰|🌻 向日葵|🌷 郁金香|💐 花束|🌱 发芽|🌲 松树|🌳 树|🌵 仙人掌|🍀 四叶草|🍁 枫叶|🍂 落叶|🌈 彩虹|☀️ 太阳|☁️ 云|🌧️ 下雨|⛈️ 雷雨|❄️ 雪花|⛄ 雪人|🌙 月亮|🌊 海浪|🌍 地球'],
  ['食物', '🍎 苹果|🍊 橘子|🍋 柠檬|🍌 香蕉|🍉 西瓜|🍇 葡萄|🍓 草莓|🍑 桃子|🍒 樱桃|🍍 菠萝|🥝 猕猴桃|🍅 番茄|🥑 牛油果|🌽 玉米|🥕 胡萝卜|🌶️ 辣椒|🍞 面包|🥐 牛角包|🧀 奶酪|🍳 煎蛋|🍔 汉堡|🍟 薯条|🍕 披萨|🌭 热狗|🍜 面条|🍝 意面|🍚 米饭|🍛 咖喱|🍣 寿司|🍱 便当|🥟 饺子|🍤 炸虾|🍙 饭团|🍢 关东煮|🍡 团子|🍦 冰淇淋|🍩 甜甜圈|🍪 饼干|🎂 生日蛋糕|🍰 蛋糕|🍫 巧克力|🍬 糖果|🍭 棒棒糖|🍮 布丁|🥛 牛奶|☕ 咖啡|🍵 茶|🥤 饮料|🍺 啤酒|🍻 干杯|🥂 碰杯|🍷 红酒|🍿 爆米花'],
  ['活动与物品', '🎉 庆祝|🎊 彩球|🎈 气球|🎁 礼物|🎀 蝴蝶结|🏆 奖杯|🥇 金牌|🥈 银牌|🥉 铜牌|⚽ 足球|🏀 篮球|🏐 排球|🎾 网球|🏓 乒乓球|🏸 羽毛球|🎯 靶子|🎮 游戏|🕹️ 摇杆|🎲 骰子|🧩 拼图|🎨 调色盘|🎬 电影|🎤 麦克风|🎧 耳机|🎸 吉他|🎹 钢琴|🥁 鼓|📷 相机|📸 拍照|🎥 摄像机|📱 手机|💻 电脑|⌨️ 键盘|🖱️ 鼠标|🖥️ 显示器|💡 灯泡|📚 书|📖 看书|📝 笔记|✏️ 铅笔|📌 图钉|📎 回形针|🔗 链接|🔒 锁|🔑 钥匙|🔨 锤子|🔧 扳手|⚙️ 齿轮|💣 炸弹|🛒 购物车|💰 钱袋|💎 钻石|⏰ 闹钟|⏳ 沙漏|📅 日历|📢 喇叭|✉️ 信|📦 包裹|🚀 火箭|✈️ 飞机|🚗 汽车|🚲 自行车|🏠 家|🏫 学校|🎓 毕业|👑 皇冠|🎃 南瓜|🎄 圣诞树|🧧 红包|🏮 灯笼|🎆 烟花|🧨 鞭炮'],
];

/** Further words people search for. */
const KEYWORDS: Readonly<Record<string, string>> = {
  '😀': '开心 高兴', '😂': '哭 笑死', '🤣': '笑死', '😭': '哭', '😢': '哭 伤心', '😍': '爱心 喜欢', '🥰': '爱心',
  '😐': '无感', '😑': '无感', '🙄': '无语', '😴': '晚安', '💤': '晚安', '🌙': '晚安 夜晚', '🍉': '吃瓜 围观',
  '👀': '吃瓜 看', '🥳': '生日 派对', '🎉': '祝贺 派对', '🎊': '庆祝 祝贺', '🍻': '庆祝', '💪': '努力 奋斗',
  '🔥': '厉害 热门', '👍': '好 厉害 点赞', '👏': '赞 厉害', '❤️': '爱 喜欢', '🐱': '喵', '🐶': '汪',
};

export const FREQUENT_EMOJIS = [
  '😀', '😄', '😂', '🤣', '😊', '😍', '😘', '😎', '😭', '😡', '👍', '👎', '👏', '🙏', '💪', '🎉',
  '✨', '❤️', '💔', '🔥', '⭐', '🌙', '☀️', '🍀', '🐱', '🐶', '🐧', '🍉', '🍜', '🎮', '📷', '💬',
];

export const SEARCH_SUGGESTIONS = ['笑', '哭', '爱心', '赞', '庆祝', '无语', '猫', '吃瓜', '晚安', '加油'];

function buildCategories(): EmojiCategory[] {
  const seen = new Set<string>();
  return SOURCE.map(([title, rows]) => ({
    title,
    rows: rows.split('|').flatMap((entry) => {
      const space = entry.indexOf(' ');
      const glyph = entry.slice(0, space);
      // A glyph listed twice keeps its first row.
      if (seen.has(glyph)) return [];
      seen.add(glyph);
      const extra = KEYWORDS[glyph];
      return [{ glyph, name: entry.slice(space + 1), keywords: extra ? extra.split(' ') : [] }];
    }),
  }));
}

export const EMOJI_CATEGORIES: readonly EmojiCategory[] = buildCategories();
const ALL_ROWS: readonly EmojiRow[] = EMOJI_CATEGORIES.flatMap((category) => category.rows);

const withoutVariation = (text: string) => text.replace(/\uFE0F/g, '');

/** Glyph match, else every word in the name and keywords; exact name, then exact keyword, then the rest. */
export function searchEmojis(query: string): EmojiRow[] {
  const trimmed = query.trim();
  if (trimmed === '') return [];
  const words = trimmed.toLowerCase().split(/\s+/);
  const bare = withoutVariation(trimmed);
  const byName: EmojiRow[] = [];
  const byKeyword: EmojiRow[] = [];
  const rest: EmojiRow[] = [];
  for (const row of ALL_ROWS) {
    const text = [row.name, ...row.keywords].join(' ').toLowerCase();
    const glyphMatch = withoutVariation(row.glyph) === bare;
    if (!glyphMatch && !words.every((word) => text.includes(word))) continue;
    if (row.name.toLowerCase() === words[0]) byName.push(row);
    else if (row.keywords.some((keyword) => keyword.toLowerCase() === words[0])) byKeyword.push(row);
    else rest.push(row);
  }
  return [...byName, ...byKeyword, ...rest];
}
